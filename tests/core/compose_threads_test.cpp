// Cards composed on several threads at once come out pixel for pixel as the
// same cards composed one by one on one thread: composing keeps nothing that
// two threads share and change. Each thread owns what a batch job or a server
// worker owns: its canvas (kept from card to card, made again at a new scale),
// its font face, its tick and tag colour counters and its avatar reader.
// scripts/test runs this under ThreadSanitizer too, which reports any shared
// state touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "canvas/font_face.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "card/tag_color.h"
#include "platform/gbk.h"
#include "platform/tick_counter.h"
#include "tests/support/photo_samples.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::CardCanvas;
using canvas::PictureFit;
using testing_pictures::Bytes;

constexpr std::size_t kThreads = 6;

// How the avatar reaches the canvas: from a file path, as the window and
// the command line draw it, or from bytes in memory, as the server does.
enum class From { Nothing, File, Memory };

struct CardCase {
  const char* nickname;  // UTF-8 here; the card takes GBK
  const char* qq_number;
  const char* signature;
  const char* impression;
  std::uint32_t ticks;
  std::uint32_t counter_start;
  From from;
  std::string avatar;  // a path
  PictureFit fit;
  bool avatar_drawn;  // false: the avatar is refused and the texts alone are drawn
};

std::string Source(const std::string& path) { return std::string(SHOWCARD_SOURCE_DIR) + "/" + path; }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// JPEGs large enough that the canvas shrinks them while they decode: the
// largest is read at an eighth from its DC coefficients alone, the
// progressive one through libjpeg's scaled output.
std::string LargeJpeg(const char* name, int width, int height, bool progressive) {
  const Bytes samples = testing_pictures::PhotoSamples(width, height, 3, static_cast<std::uint32_t>(width), 20);
  return testing_pictures::WriteTempFile(name,
                                         testing_pictures::Jpeg(width, height, 3, samples, false, 85, progressive));
}

std::vector<CardCase> Cases() {
  const auto stretch = PictureFit::Stretch, crop = PictureFit::Crop;
  return {
      {"KW-T", "581264079", "", "", 0, 0, From::Nothing, "", stretch, true},
      {"小明", "10001", "今天天气很好，出去走走", "阳光、开朗、爱笑、", 1000, 0, From::File, Source("QQshow/01.jpg"),
       stretch, true},
      {"张三丰", "88888888", "太极生两仪", "武当、", 4242, 77, From::File, Source("QQshow/05.jpg"), crop, true},
      {"Ann", "12", "a signature long enough to run past the right edge of the card and on", "x、y、z、w、v、u、t",
       123456789, 5, From::File, Source("tests/data/photos/portrait6.jpg"), crop, true},
      {"大图", "2048", "八分之一", "快、", 77, 3, From::File, LargeJpeg("threads-eighth.jpg", 1400, 2200, false), crop,
       true},
      {"渐进", "900", "progressive", "一、二", 31337, 0, From::File,
       LargeJpeg("threads-progressive.jpg", 900, 700, true), stretch, true},
      {"李四", "20000", "bytes", "甲、乙丙、丁", 9, 250, From::Memory, Source("QQshow/02.jpg"), crop, true},
      {"王五", "30000", "BMP", "红、", 65535, 1, From::Memory, Source("QQshow/03.bmp"), stretch, true},
      {"赵六", "40000", "GIF", "", 17, 0, From::Memory, Source("QQshow/06.gif"), crop, true},
      {"孙七", "50000", "PNG from a file", "好、好、好、好、好、好、好", 2, 9, From::File, Source("QQshow/08.png"),
       stretch, true},
      {"周八", "60000", "WebP", "网", 600, 0, From::Memory, Source("tests/data/photos/drawing.webp"), crop, true},
      {"吴九", "70000", "HEIF", "高效", 700, 0, From::Memory, Source("tests/data/photos/icon.heic"), stretch, true},
      {"郑十", "80000", "AVIF", "新、", 800, 0, From::Memory, Source("tests/data/photos/drawing.avif"), crop, true},
      {"PCX", "90000", "", "旧", 900, 0, From::Memory, Source("tests/data/formats/magick.pcx"), stretch, true},
      {"ICO", "1", "icon", "", 1, 0, From::File, Source("tests/data/formats/pillow.ico"), crop, true},
      {"坏", "0", "no picture", "错、", 5, 5, From::File, Source("tests/data/formats/make_files.py"), stretch, false},
  };
}

// One card as it is composed: what the front ends build from the case.
struct Card {
  card::CardInputs inputs;
  std::uint32_t ticks = 0;
  std::uint32_t counter_start = 0;
  From from = From::Nothing;
  std::string path;
  Bytes bytes;  // read before any thread starts, and only read after
  int scale = 1;
  bool avatar_drawn = true;
  std::string name;
};

struct Composed {
  bool avatar_drawn = false;
  std::vector<std::uint8_t> pixels;
};

// Composes `card` on `canvas`, made in `font` first when there is none at
// its scale.
Composed ComposeOn(std::optional<CardCanvas>& canvas, canvas::FontFace& font, const Card& card) {
  if (!canvas || canvas->Scale() != card.scale)
    canvas.emplace(font, card::CardBackgroundBytes(card.scale), 96, card.scale);
  platform::FixedTickCounter ticks(card.ticks);
  card::TagColorCounter tag_colors(card.counter_start);
  const card::CardDrawing drawing = card::PickCardDrawing(card.inputs, ticks, tag_colors);
  canvas::ErrorOr<void> result;
  if (card.from == From::File) {
    result = card::ComposeCardWithAvatarFile(*canvas, drawing, card.path);
  } else if (card.from == From::Memory) {
    std::size_t at = 0;
    result = card::ComposeCard(*canvas, drawing, [&](std::uint8_t* buffer, std::size_t size) {
      const std::size_t n = std::min(size, card.bytes.size() - at);
      std::memcpy(buffer, card.bytes.data() + at, n);
      at += n;
      return n;
    });
  } else {
    result = card::ComposeCard(*canvas, drawing, {});
  }
  const std::size_t size = static_cast<std::size_t>(canvas->Width()) * static_cast<std::size_t>(canvas->Height()) * 3;
  return Composed{static_cast<bool>(result), std::vector<std::uint8_t>(canvas->Pixels(), canvas->Pixels() + size)};
}

TEST(ComposeOnThreads, EveryCardMatchesItsOneThreadResult) {
  std::vector<Card> cards;
  const std::vector<CardCase> cases = Cases();
  // Scale by scale, so that a thread keeps its canvas from card to card.
  for (int scale = 1; scale <= CardCanvas::kMaxScale; ++scale) {
    for (const CardCase& c : cases) {
      Card card;
      card.inputs = {platform::GbkFromUtf8(c.nickname),
                     platform::GbkFromUtf8(c.qq_number),
                     platform::GbkFromUtf8(c.signature),
                     platform::GbkFromUtf8(c.impression),
                     {},
                     c.fit};
      card.ticks = c.ticks;
      card.counter_start = c.counter_start;
      card.from = c.from;
      card.path = c.avatar;
      if (c.from == From::Memory) {
        card.bytes = ReadFile(c.avatar);
        ASSERT_FALSE(card.bytes.empty()) << c.avatar;
      }
      card.scale = scale;
      card.avatar_drawn = c.avatar_drawn;
      card.name = std::string(c.nickname) + " at " + std::to_string(scale) + "x";
      cards.push_back(std::move(card));
    }
  }

  // One thread, each card on a canvas of its own.
  std::vector<Composed> alone;
  {
    canvas::FontFace font = canvas::OpenUiFont();
    for (const Card& card : cards) {
      std::optional<CardCanvas> canvas;
      alone.push_back(ComposeOn(canvas, font, card));
      ASSERT_EQ(alone.back().avatar_drawn, card.avatar_drawn) << card.name;
    }
  }

  // Every thread composes every card, each starting at another card, so that
  // different cards and the same card are composed at once.
  std::vector<std::vector<Composed>> on_threads(kThreads, std::vector<Composed>(cards.size()));
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&cards, &made = on_threads[t], t] {
        canvas::FontFace font = canvas::OpenUiFont();
        std::optional<CardCanvas> canvas;
        for (std::size_t k = 0; k < cards.size(); ++k) {
          const std::size_t i = (k + t * cards.size() / kThreads) % cards.size();
          made[i] = ComposeOn(canvas, font, cards[i]);
        }
      });
    }
  }

  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const Composed& got = on_threads[t][i];
      EXPECT_EQ(got.avatar_drawn, alone[i].avatar_drawn) << cards[i].name << " on thread " << t;
      EXPECT_TRUE(got.pixels == alone[i].pixels) << cards[i].name << " on thread " << t;
    }
  }
}

}  // namespace
