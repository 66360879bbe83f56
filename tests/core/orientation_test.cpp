// A JPEG's Exif Orientation turns the picture upright wherever it becomes
// pixels: the full decode, the streamed avatar at its natural size, shrunk
// by libjpeg, read at an eighth by the DC reader, and remembered, stretched
// or cropped to fill its frame. The model
// is the file without its Exif segment, decoded (or shrunk) alike and then
// turned by plain quarter turns and mirroring written here.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/jpeg_row_reader.h"
#include "canvas/orientation.h"
#include "tests/support/exif_files.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::CardCanvas;
using canvas::DecodedPicture;
using canvas::JpegRowReader;
using testing_pictures::Bytes;

struct Image {
  int width = 0, height = 0;
  Bytes rgb;
  const std::uint8_t* At(int x, int y) const { return rgb.data() + (y * width + x) * 3; }
};

Image TurnedClockwise(const Image& in) {
  Image out{in.height, in.width, Bytes(in.rgb.size())};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      std::copy_n(in.At(y, in.height - 1 - x), 3, out.rgb.data() + (y * out.width + x) * 3);
  return out;
}

Image MirroredLeftToRight(const Image& in) {
  Image out{in.width, in.height, Bytes(in.rgb.size())};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      std::copy_n(in.At(in.width - 1 - x, y), 3, out.rgb.data() + (y * out.width + x) * 3);
  return out;
}

// Each orientation as quarter turns clockwise, then a mirroring or none.
Image Shown(Image stored, int orientation) {
  constexpr struct {
    int turns;
    bool mirrored;
  } kSteps[9] = {{}, {0, false}, {0, true}, {2, false}, {2, true}, {1, true}, {1, false}, {3, true}, {3, false}};
  for (int i = 0; i < kSteps[orientation].turns; ++i) stored = TurnedClockwise(stored);
  return kSteps[orientation].mirrored ? MirroredLeftToRight(stored) : stored;
}

Image Part(const Image& image, canvas::PictureWindow window) {
  Image out{window.width, window.height, {}};
  for (int y = window.y; y < window.y + window.height; ++y)
    out.rgb.insert(out.rgb.end(), image.At(window.x, y), image.At(window.x, y) + window.width * 3);
  return out;
}

DecodedPicture AsPicture(const Image& image) {
  DecodedPicture picture;
  picture.format = canvas::PictureFormat::Jpeg;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb = image.rgb;
  return picture;
}

// Colour that tells every corner and both axes apart.
Bytes Samples(int width, int height) {
  Bytes rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgb.insert(rgb.end(),
                 {static_cast<std::uint8_t>(20 + x * 200 / width), static_cast<std::uint8_t>(30 + y * 190 / height),
                  static_cast<std::uint8_t>(x < width / 3 && y < height / 2 ? 230 : 40)});
  return rgb;
}

// The rows JpegRowReader gives, as stored, shrunk for a shown size of at least min_width x min_height.
Image StoredRows(const Bytes& jpeg, int min_width, int min_height) {
  canvas::ErrorOr<JpegRowReader> reader = JpegRowReader::OpenShrunk(jpeg, {}, min_width, min_height);
  if (!reader) return {};
  Image image{reader->Width(), reader->Height(),
              Bytes(static_cast<std::size_t>(reader->Width() * reader->Height() * 3))};
  for (int y = 0; y < image.height; ++y) reader->ReadRow(image.rgb.data() + y * image.width * 3);
  return image;
}

bool SameCanvas(const CardCanvas& a, const CardCanvas& b) {
  return std::equal(a.Pixels(), a.Pixels() + CardCanvas::kWidth * CardCanvas::kHeight * 3, b.Pixels());
}

constexpr int kFrameX = 5, kFrameY = 5, kFrameWidth = 20, kFrameHeight = 30;

TEST(Orientation, EveryOrientationShowsThePictureUpright) {
  canvas::FontFace font = canvas::OpenUiFont();
  struct Size {
    const char* path;
    int width, height;      // as stored
    int stored_rows_width;  // of the rows the avatar is drawn from, orientation 1
  };
  const Size sizes[] = {
      {"natural size", 24, 16, 24},          // smaller than twice the frame: not shrunk
      {"shrunk by libjpeg", 192, 128, 96},   // 4/8
      {"eighth-size reader", 640, 480, 80},  // 1/8, from the DC coefficients
  };
  for (const Size& size : sizes) {
    const Bytes plain = testing_pictures::Jpeg(size.width, size.height, 3, Samples(size.width, size.height), false, 90);
    const auto plain_picture = canvas::DecodePicture(plain);
    ASSERT_TRUE(plain_picture) << size.path;
    const Image plain_image{plain_picture->width, plain_picture->height, plain_picture->rgb};
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::string(size.path) + ", orientation " + std::to_string(orientation));
      // Both byte orders, by turns.
      const Bytes turned =
          testing_pictures::WithExif(plain, testing_pictures::ExifOrientationData(orientation % 2 == 0, orientation));

      // The full decode: the picture as a viewer shows it.
      const auto decoded = canvas::DecodePicture(turned);
      ASSERT_TRUE(decoded) << decoded.Reason();
      const Image shown = Shown(plain_image, orientation);
      EXPECT_EQ(decoded->width, shown.width);
      EXPECT_EQ(decoded->height, shown.height);
      EXPECT_TRUE(decoded->rgb == shown.rgb);

      // The avatar, streamed (and shrunk for the frame as it is shown):
      // the stored rows shrunk alike, turned, then drawn.
      const bool swap = canvas::SwapsAxes(orientation);
      const Image rows =
          StoredRows(plain, 2 * (swap ? kFrameHeight : kFrameWidth), 2 * (swap ? kFrameWidth : kFrameHeight));
      if (orientation == 1) {
        EXPECT_EQ(rows.width, size.stored_rows_width);
      }
      const Image shown_rows = Shown(rows, orientation);
      for (const canvas::PictureFit fit : {canvas::PictureFit::Stretch, canvas::PictureFit::Crop}) {
        SCOPED_TRACE(fit == canvas::PictureFit::Crop ? "cropped to fill" : "stretched");
        // Cropping takes the window of the picture as shown.
        const canvas::PictureWindow window =
            canvas::FitWindowAtSize(fit, swap ? size.height : size.width, swap ? size.width : size.height,
                                    shown_rows.width, shown_rows.height, kFrameWidth, kFrameHeight);
        CardCanvas expected(font), streamed(font), from_file(font);
        expected.DrawPicture(AsPicture(Part(shown_rows, window)), kFrameX, kFrameY, kFrameWidth, kFrameHeight);
        streamed.SetPictureFit(fit);
        streamed.DrawPictureBytes(turned, kFrameX, kFrameY, kFrameWidth, kFrameHeight);
        EXPECT_TRUE(SameCanvas(streamed, expected));

        // From a file, then again as remembered.
        from_file.SetPictureFit(fit);
        for (int time = 0; time < 2; ++time) {
          std::size_t at = 0;
          const canvas::ByteSource read = [&](std::uint8_t* buffer, std::size_t room) {
            const std::size_t n = std::min(room, turned.size() - at);
            std::copy_n(turned.data() + at, n, buffer);
            at += n;
            return n;
          };
          const auto drawn = from_file.DrawPictureFrom(read, kFrameX, kFrameY, kFrameWidth, kFrameHeight, "the photo");
          EXPECT_TRUE(drawn) << drawn.Reason();
          EXPECT_TRUE(SameCanvas(from_file, expected)) << "time " << time;
          from_file.PaintBackground({0, 0, CardCanvas::kWidth, CardCanvas::kHeight});
        }
      }
    }
  }
}

// What turns the picture is the first Exif segment's Orientation: damaged
// Exif data draws the picture as stored, as a file without any does.
TEST(Orientation, DamagedExifDrawsThePictureAsStored) {
  canvas::FontFace font = canvas::OpenUiFont();
  const Bytes plain = testing_pictures::Jpeg(24, 16, 3, Samples(24, 16), false, 90);
  Bytes damaged = testing_pictures::ExifOrientationData(true, 6);
  damaged[9] = 43;  // not a TIFF header
  const Bytes turned = testing_pictures::WithExif(plain, damaged);
  CardCanvas expected(font), drawn(font);
  expected.DrawPictureBytes(plain, kFrameX, kFrameY, kFrameWidth, kFrameHeight);
  drawn.DrawPictureBytes(turned, kFrameX, kFrameY, kFrameWidth, kFrameHeight);
  EXPECT_TRUE(SameCanvas(drawn, expected));
  const auto decoded = canvas::DecodePicture(turned);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 24);
}

}  // namespace
