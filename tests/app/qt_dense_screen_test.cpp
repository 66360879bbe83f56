// The Qt window on a dense screen, run with QT_QPA_PLATFORM=offscreen and
// QT_SCALE_FACTOR set (2, or 1.5 for a fractional ratio): the canvas shows the
// card composed at the screen's ratio, while Save keeps writing the 1x card
// and Save as writes the card shown at the size chosen.
#include <QApplication>
#include <QColorSpace>
#include <QFile>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

#include "app/card_actions.h"
#include "app/qt/program.h"
#include "platform/gbk.h"
#include "tests/app/qt_program_fixture.h"

using app::Box;

namespace {

// The pixels alone, as RGB.
QImage Rgb(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  rgb.setColorSpace(QColorSpace());
  rgb.setDevicePixelRatio(1);
  return rgb;
}

// Each pixel the mean of its scale x scale block.
QImage BoxFiltered(const QImage& big, int scale) {
  QImage out(big.width() / scale, big.height() / scale, QImage::Format_RGB888);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const QRgb c = big.pixel(x * scale + dx, y * scale + dy);
          r += qRed(c);
          g += qGreen(c);
          b += qBlue(c);
        }
      const int n = scale * scale;
      out.setPixel(x, y, qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
    }
  return out;
}

// The avatar scaled to another size and the glyphs drawn for it keep a card
// at 2x, box-filtered down, within a few levels of the 1x card.
constexpr double kSameCard = 6.0;

// Mean absolute difference per channel of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace

class QtDenseScreenTest : public QObject, app::qt::QtProgramFixture {
  Q_OBJECT

 private:
  void Start() {
    StartSavingIntoTemp();
    // Tags, so that the colours picked show.
    B(Box::Impression)->SetGbkText(platform::GbkFromUtf8("甲乙、丙丁、戊己、庚辛"));
    program_->Behaviour().ComposeCard();
  }
  double Ratio() { return W().Canvas()->devicePixelRatioF(); }

 private slots:
  void initTestCase() { SetUpApplicationOnce(); }
  void init() { StartAfresh(); }
  void cleanup() { CleanUp(); }

  void scaleForEachRatio() {
    const struct {
      double ratio;
      int scale;
    } cases[] = {{0, 1},
                 {1, 1},
                 {1.25, 2},
                 {1.5, 2},
                 {2, 2},
                 {2 + 1e-9, 2},
                 {2.5, 3},
                 {3, 3},
                 {4, 3},
                 {-1, 1},
                 {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& c : cases) QCOMPARE(app::qt::CanvasView::ScaleForRatio(c.ratio), c.scale);
  }

  // The view composes at the screen's ratio; box-filtered to 1x it is the
  // 1x card but for the glyphs' own shapes.
  void theViewComposesAtTheScreensRatio() {
    Start();
    QVERIFY2(Ratio() > 1, "run with QT_SCALE_FACTOR above 1");
    const int scale = app::qt::CanvasView::ScaleForRatio(Ratio());
    const QImage shown = W().Canvas()->ShownImage();
    QCOMPARE(shown.size(), QSize(273 * scale, 159 * scale));
    QVERIFY2(MeanDifference(BoxFiltered(shown, scale), Card()) < kSameCard,
             qPrintable(QString::number(MeanDifference(BoxFiltered(shown, scale), Card()))));

    // What is painted: the composition pixel for pixel at a whole ratio,
    // drawn down smoothly at a fractional one.
    const QImage painted = Rgb(W().Canvas()->grab().toImage());
    const int border = static_cast<int>(std::lround(Ratio()));
    if (Ratio() == scale) {
      QCOMPARE(painted.size(), QSize(275 * scale, 161 * scale));
      QCOMPARE(painted.copy(border, border, shown.width(), shown.height()), Rgb(shown));
    } else {
      const QImage inside = painted.copy(border, border, painted.width() - 2 * border, painted.height() - 2 * border);
      const QImage expected = Rgb(shown).scaled(inside.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      QVERIFY2(MeanDifference(inside, expected) < 4.0, qPrintable(QString::number(MeanDifference(inside, expected))));
    }

    // A new composition reaches the dense view too.
    B(Box::Nickname)->SetGbkText("Someone else");
    program_->Behaviour().ComposeCard();
    const QImage again = W().Canvas()->ShownImage();
    QVERIFY(again != shown);
    QVERIFY(MeanDifference(BoxFiltered(again, scale), Card()) < kSameCard);
  }

  // Save writes the 273 x 159 card whatever the screen; Save as at 2x the
  // card shown on a 2x screen, pixel for pixel.
  void saveKeepsTheOneTimesCardAndSaveAsWritesTheCardShown() {
    Start();
    QTest::mouseClick(W().SaveButton(), Qt::LeftButton);
    QTRY_COMPARE(recorder_.messages.size(), 2);  // the credit box, then the save
    const QImage saved(temp_->path() + "/IMG1.jpg");
    QCOMPARE(saved.size(), QSize(273, 159));

    recorder_.save_answers.push_back(app::qt::QtSaveAnswer{temp_->path() + "/twice", 3});  // PNG 2x
    recorder_.save_answers.push_back(app::qt::QtSaveAnswer{temp_->path() + "/once", 1});   // PNG 1x
    Focus(Box::Impression);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(recorder_.messages.size(), 4);
    QCOMPARE(recorder_.messages[2].first, QStringLiteral("保存成功"));
    const QImage twice = Rgb(QImage(temp_->path() + "/twice.png"));
    QCOMPARE(twice.size(), QSize(546, 318));
    const QImage once = Rgb(QImage(temp_->path() + "/once.png"));
    QCOMPARE(once, Card());
    if (app::qt::CanvasView::ScaleForRatio(Ratio()) == 2) QCOMPARE(twice, Rgb(W().Canvas()->ShownImage()));
    QVERIFY(MeanDifference(BoxFiltered(twice, 2), Card()) < kSameCard);
  }
};

QTEST_MAIN(QtDenseScreenTest)
#include "qt_dense_screen_test.moc"
