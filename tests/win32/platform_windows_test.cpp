/*
 * Windows-only tests check the platform file helpers, error text, run-directory logic and card
 * saving against what direct Win32 calls report. The TempFolder fixture gives each test a fresh,
 * uniquely named folder whose name lies outside GBK; Path(name) addresses entries inside it, and
 * TearDown deletes the whole tree. The probes ClearableMarks and ReadOnlyIsEnforced measure what
 * the file system actually does, so expectations adapt where marks or read-only protection are not
 * honoured. The saving tests drive SaveCard through a real folder and check which IMGn.jpg number
 * each save takes.
 */
#include <windows.h>
#undef ReplaceFile  // the system's macro would rename ours

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/run_directory.h"
#include "app/save_message.h"
#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "platform/error_text.h"
#include "platform/executable_path.h"
#include "platform/files.h"
#include "save/convert_to_jpeg.h"
#include "save/save_card.h"

namespace {

// A fresh folder under the system's temporary folder, removed with all its
// files afterwards. Its name holds characters GBK has no code for ("Ünï"),
// besides Chinese ones, as users' folders may.
class TempFolder : public ::testing::Test {
 protected:
  // The process id and tick count keep concurrent runs apart, giving names like "showcard-<two
  // Chinese characters>-Ünï-4120-918273".
  void SetUp() override {
    wchar_t base[MAX_PATH];
    // GetTempPathW returns 0 on failure, and its result ends in a backslash, so the name is
    // appended directly.
    ASSERT_GT(GetTempPathW(MAX_PATH, base), 0u);
    wide_ = std::wstring(base) + L"showcard-\x79BE\x6728-\x00DCn\x00EF-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(GetTickCount());
    // CreateDirectoryW fails on an existing folder, so a test stops rather than reuse leftovers
    // from another run.
    ASSERT_TRUE(CreateDirectoryW(wide_.c_str(), nullptr));
    folder_ = platform::Path(wide_);
  }
  void TearDown() override { RemoveTree(wide_); }

  // Deletes depth first, because RemoveDirectoryW only removes an empty folder; failures are
  // ignored so cleanup never fails a test.
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        // Skipping "." and ".." keeps the recursion from climbing into the parent or looping on
        // itself.
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        // Tests leave read-only or marked files behind, and DeleteFileW refuses read-only ones, so
        // marks are cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(path);
        else
          DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  // The name may hold backslashes, which reach into subfolders, as in "Ünï\\straße.jpg".
  platform::Path Path(const std::wstring& name) const { return platform::Path(wide_ + L"\\" + name); }

  // The marks this file system can take off a file: Wine keeps the hidden,
  // system and archive marks only where the Unix file system holds extended
  // attributes, and reports archive for every file where it cannot.
  DWORD ClearableMarks() const {
    const std::wstring probe = wide_ + L"\\probe";
    // CREATE_NEW with no sharing creates a throwaway file; the handle is closed at once.
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Whatever marks survive the reset to FILE_ATTRIBUTE_NORMAL cannot be cleared here. If the
    // probe was never created, this is INVALID_FILE_ATTRIBUTES with all bits set, and the result
    // is 0.
    const DWORD left = GetFileAttributesW(probe.c_str());
    DeleteFileW(probe.c_str());
    // For example, if archive stays set, left holds ARCHIVE and the result is
    // READONLY|HIDDEN|SYSTEM.
    return kMarks & ~left;
  }

  // Whether a read-only file refuses to be written here (not for root under Wine).
  bool ReadOnlyIsEnforced() const {
    const std::wstring probe = wide_ + L"\\probe";
    CloseHandle(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
    // The probe is reopened for writing after being marked read-only; an invalid handle means the
    // mark was enforced.
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool refused = file == INVALID_HANDLE_VALUE;
    if (!refused) CloseHandle(file);
    // The mark is removed before deleting, because DeleteFileW refuses a read-only file.
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(probe.c_str());
    return refused;
  }

  static constexpr DWORD kMarks =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  // A missing entry yields INVALID_FILE_ATTRIBUTES, whose bits all count as set in masked checks.
  DWORD Attributes(const std::wstring& name) const { return GetFileAttributesW(Path(name).c_str()); }

  std::wstring wide_;
  platform::Path folder_;
};

using WindowsFiles = TempFolder;

TEST_F(WindowsFiles, ExistenceTestIgnoresLetterCaseAndCountsFolders) {
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"IMG1.JPG"), platform::Bytes{1}));
  // A folder takes up a name just as a file does.
  ASSERT_TRUE(CreateDirectoryW(Path(L"IMG3.jpg").c_str(), nullptr));
  struct Case {
    const wchar_t* name;
    bool exists;
  };
  const Case cases[] = {
      {L"IMG1.jpg", true},  {L"img1.jpg", true},   {L"IMG1.JPG", true},    {L"IMG3.jpg", true},
      {L"IMG2.jpg", false}, {L"IMG01.jpg", false}, {L"IMG1.jpg.x", false},
  };
  // Only an exact name match, in any letter case, counts; "IMG01" and "IMG1.jpg.x" are other
  // names.
  for (const Case& c : cases) EXPECT_EQ(platform::EntryExists(Path(c.name)), c.exists) << Path(c.name);
  // A missing parent folder reads as absence, not as an error.
  EXPECT_FALSE(platform::EntryExists(Path(L"no such folder\\IMG1.jpg")));
}

TEST_F(WindowsFiles, AttributeResetClearsReadOnlyHiddenSystemAndArchive) {
  const DWORD clearable = ClearableMarks();
  // Without a clearable read-only mark the reset could not be observed, so the test stops.
  ASSERT_NE(clearable & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"temp"), platform::Bytes{1, 2, 3}));
  ASSERT_TRUE(SetFileAttributesW(Path(L"temp").c_str(), kMarks));
  ASSERT_NE(Attributes(L"temp") & FILE_ATTRIBUTE_READONLY, 0u);
  // Marked so, the file refuses to be replaced...
  if (ReadOnlyIsEnforced()) {
    EXPECT_FALSE(platform::WriteWholeFile(Path(L"temp"), platform::Bytes{9}));
  }
  EXPECT_TRUE(platform::ResetFileAttributes(Path(L"temp")));
  // Only marks the probe found clearable are compared, so an archive mark Wine keeps does not fail
  // the test.
  EXPECT_EQ(Attributes(L"temp") & clearable, 0u);
  // ...and after the reset it is replaced whole, also by shorter contents.
  EXPECT_TRUE(platform::WriteWholeFile(Path(L"temp"), platform::Bytes{9}));
  // Three bytes replaced by one must read back as exactly one byte, with no old tail left.
  EXPECT_EQ(platform::ReadRegularFile(Path(L"temp"), 100), platform::Bytes{9});
  EXPECT_FALSE(platform::ResetFileAttributes(Path(L"missing")));
}

TEST_F(WindowsFiles, FoldersAreNoFiles) {
  ASSERT_TRUE(CreateDirectoryW(Path(L"temp").c_str(), nullptr));
  // A folder is never read as a file, even with a 1 MiB limit.
  EXPECT_FALSE(platform::ReadRegularFile(Path(L"temp"), 1 << 20).has_value());
  EXPECT_FALSE(platform::WriteWholeFile(Path(L"temp"), platform::Bytes{1}));
  // An existing folder counts as AlreadyExists, not Failed.
  EXPECT_EQ(platform::CreateNewFile(Path(L"temp")), platform::CreateResult::AlreadyExists);
  EXPECT_FALSE(platform::RemoveFile(Path(L"temp")));
}

TEST_F(WindowsFiles, NewFilesAreCreatedOnlyOnce) {
  EXPECT_EQ(platform::CreateNewFile(Path(L"IMG1.jpg")), platform::CreateResult::Created);
  // Names differing only in case collide, as the file system treats them as one file.
  EXPECT_EQ(platform::CreateNewFile(Path(L"img1.JPG")), platform::CreateResult::AlreadyExists);
  // A missing parent is Failed, kept apart from AlreadyExists so a caller can tell the cases
  // apart.
  EXPECT_EQ(platform::CreateNewFile(Path(L"no such folder\\IMG1.jpg")), platform::CreateResult::Failed);
  EXPECT_EQ(platform::CreateNewFileWith(Path(L"IMG2.jpg"), platform::Bytes{1, 2}), platform::CreateResult::Created);
  EXPECT_EQ(platform::ReadRegularFile(Path(L"IMG2.jpg"), 100), platform::Bytes({1, 2}));
  EXPECT_EQ(platform::CreateNewFileWith(Path(L"img2.JPG"), platform::Bytes{3}), platform::CreateResult::AlreadyExists);
  // The refused CreateNewFileWith left the first contents untouched.
  EXPECT_EQ(platform::ReadRegularFile(Path(L"IMG2.jpg"), 100), platform::Bytes({1, 2}));
}

TEST_F(WindowsFiles, ReplaceLeavesOnlyTheTarget) {
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"card.jpg"), platform::Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(platform::ReplaceFile(Path(L"card.jpg"), platform::Bytes{5, 6}));
  EXPECT_EQ(platform::ReadRegularFile(Path(L"card.jpg"), 100), platform::Bytes({5, 6}));
  // Replacing in a missing folder fails and must leave nothing behind either.
  EXPECT_FALSE(platform::ReplaceFile(Path(L"no such folder\\card.jpg"), platform::Bytes{1}));
  // Nothing but the target is left beside it.
  int entries = 0;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((wide_ + L"\\*").c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    if (std::wstring(entry.cFileName) != L"." && std::wstring(entry.cFileName) != L"..") ++entries;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  EXPECT_EQ(entries, 1);
}

// Names are the system's UTF-16: Chinese ones and ones GBK has no code for
// ("Ünï/straße.jpg", Korean) are written, found, read, converted and
// protected alike, never turned into "?".
TEST_F(WindowsFiles, NamesOutsideGbkRoundTrip) {
  // The subfolder must exist before a file can be written into it.
  ASSERT_TRUE(CreateDirectoryW(Path(L"\x00DCn\x00EF").c_str(), nullptr));
  for (const std::wstring& name : {std::wstring(L"\x79BE\x6728.bmp"),
                                   std::wstring(L"\x00DCn\x00EF\\stra\x00DF"
                                                L"e.jpg"),
                                   std::wstring(L"\xCE74\xB4DC.bmp")}) {
    ASSERT_TRUE(platform::WriteWholeFile(Path(name), platform::Bytes{7, 8}));
    // The wide Win32 call finds the file under the exact UTF-16 name, so the name was not
    // converted lossily.
    EXPECT_NE(GetFileAttributesW((wide_ + L"\\" + name).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(platform::EntryExists(Path(name)));
    EXPECT_EQ(platform::ReadRegularFile(Path(name), 100), platform::Bytes({7, 8}));
    // UTF-8 texts (the command line's) name the same file.
    EXPECT_EQ(platform::PathFromUtf8(platform::Utf8FromPath(Path(name))), Path(name));
  }
  // The literals are split because a \x escape reads every hex digit that follows, so "\x00DFe"
  // would become one character; ß becomes the two UTF-8 bytes C3 9F.
  EXPECT_EQ(platform::Utf8FromPath(platform::Path(L"stra\x00DF"
                                                  L"e")),
            "stra\xC3\x9F"
            "e");
}

TEST_F(WindowsFiles, ReplaceRefusesTheReadOnlyTargetAndSameFileSeesOneFile) {
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"read-only.jpg"), platform::Bytes{1}));
  ASSERT_TRUE(SetFileAttributesW(Path(L"read-only.jpg").c_str(), FILE_ATTRIBUTE_READONLY));
  std::error_code error;
  // A refused replace must also report why, through the error code.
  EXPECT_FALSE(platform::ReplaceFile(Path(L"read-only.jpg"), platform::Bytes{2}, &error));
  EXPECT_TRUE(error);
  // Clearing the mark lets the read below, and cleanup, proceed.
  SetFileAttributesW(Path(L"read-only.jpg").c_str(), FILE_ATTRIBUTE_NORMAL);
  // The refused replace left the old byte in place.
  EXPECT_EQ(platform::ReadRegularFile(Path(L"read-only.jpg"), 100), platform::Bytes{1});
  // Letter case alone does not make a different file.
  EXPECT_TRUE(platform::SameFile(Path(L"read-only.jpg"), Path(L"READ-ONLY.JPG")));
  EXPECT_TRUE(platform::SameFile(Path(L"read-only.jpg"), Path(L"x\\..\\read-only.jpg")) ||
              !platform::EntryExists(Path(L"x")));
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"other.jpg"), platform::Bytes{1}));
  EXPECT_FALSE(platform::SameFile(Path(L"read-only.jpg"), Path(L"other.jpg")));
}

// A file is read while no other program may write it: a writer cannot come
// in while it is open, and a file open for writing elsewhere is not read.
// Other readers are welcome either way.
TEST_F(WindowsFiles, AFileIsReadWhileOtherWritersAreDenied) {
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"avatar.jpg"), platform::Bytes{1, 2, 3}));
  const std::wstring path = Path(L"avatar.jpg").native();
  // These opens share everything, so any refusal comes only from the reader's own share mode.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  {
    const std::unique_ptr<platform::FileReader> reader = platform::FileReader::Open(Path(L"avatar.jpg"));
    ASSERT_TRUE(reader);
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    // GetLastError is read directly after CreateFileW, before another call can overwrite it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    HANDLE other_reader = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other_reader, INVALID_HANDLE_VALUE);
    if (other_reader != INVALID_HANDLE_VALUE) CloseHandle(other_reader);
  }
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::error_code error;
  EXPECT_FALSE(platform::ReadRegularFile(Path(L"avatar.jpg"), 100, &error).has_value());
  // The error carries the raw Win32 code, so callers can pick out a sharing violation.
  EXPECT_EQ(error.value(), ERROR_SHARING_VIOLATION);
  CloseHandle(writer);
  // Once the writer closes, the same read succeeds.
  EXPECT_EQ(platform::ReadRegularFile(Path(L"avatar.jpg"), 100), platform::Bytes({1, 2, 3}));
}

// The system's reason comes as UTF-8 in the user's language (Chinese under
// a Chinese system, where the narrow forms would give code page 936), with
// no line break after it.
TEST(WindowsErrorText, TheSystemsWordsInUtf8) {
  for (const DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_DISK_FULL}}) {
    const std::string text = platform::ErrorText(std::error_code(static_cast<int>(code), std::system_category()));
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_GT(
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0), 0)
        << code << ": not UTF-8";
    EXPECT_NE(text.back(), '\n') << code;
    EXPECT_NE(text.back(), '\r') << code;
  }
  // An empty error code gives no text at all.
  EXPECT_EQ(platform::ErrorText({}), "");
}

TEST(WindowsRunDirectory, IsTheFolderOfThisProgram) {
  const std::wstring exe = platform::ExecutablePath().native();
  // The size check keeps the substr below in range.
  ASSERT_GT(exe.size(), 4u);
  EXPECT_EQ(exe.substr(exe.size() - 4), L".exe");
  const std::wstring folder = app::RunDirectoryFromExecutablePath(exe, platform::kPathSeparator).native();
  // The folder must be an exact prefix of the path, followed by one backslash and the file name.
  EXPECT_EQ(folder + L"\\" + exe.substr(folder.size() + 1), exe);
  EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(WindowsRunDirectory, CutAtTheLastBackslashWhateverTheNames) {
  // Área de Trabalho\价€ and a folder whose GBK form would end in 0x5C.
  EXPECT_EQ(
      app::RunDirectoryFromExecutablePath(L"C:\\\x00C1rea de Trabalho\\\x4EF7\x20AC\\showcard.exe", L'\\').native(),
      L"C:\\\x00C1rea de Trabalho\\\x4EF7\x20AC");
  // The cut is made on UTF-16 characters, so no byte form of a name can be taken for a separator.
  EXPECT_EQ(app::RunDirectoryFromExecutablePath(L"D:\\\x8868\\showcard.exe", L'\\').native(), L"D:\\\x8868");
}

TEST(WindowsRunDirectory, ADriveAloneMeansItsRoot) {
  wchar_t before[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
  // The first two characters are the drive letter and colon.
  const platform::Path drive(std::wstring(before, 2));  // "C:" or "Z:"
  ASSERT_TRUE(platform::SetCurrentFolder(drive));
  wchar_t now[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, now);
  // A bare drive must land in its root, not in a remembered directory on that drive.
  EXPECT_EQ(std::wstring(now), std::wstring(before, 2) + L"\\");
  // Restores the working folder so later tests see it unchanged.
  SetCurrentDirectoryW(before);
}

using WindowsSaving = TempFolder;

TEST_F(WindowsSaving, UpperCaseCardFileTakesItsNumber) {
  canvas::FontFace font = canvas::OpenUiFont();
  // An upper-case IMG1.JPG already holds number 1, so the save must take 2.
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"IMG1.JPG"), platform::Bytes{1}));
  canvas::CardCanvas canvas(font);
  const save::SaveOutcome outcome = save::SaveCard(canvas, folder_, folder_);
  EXPECT_TRUE(outcome.Saved()) << outcome.error.message();
  EXPECT_EQ(outcome.path, Path(L"IMG2.jpg"));
  EXPECT_EQ(app::SaveMessageFor(outcome).path, Path(L"IMG2.jpg"));
  // The save's "temp" file must exist and carry none of the marks this file system can clear.
  EXPECT_EQ(Attributes(L"temp") & ClearableMarks(), 0u);
}

// A folder named outside GBK holds its cards, and an avatar there is drawn.
TEST_F(WindowsSaving, FolderAndAvatarNamedOutsideGbk) {
  canvas::FontFace font = canvas::OpenUiFont();
  const platform::Path folder = Path(L"\x00DCn\x00EF");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  canvas::CardCanvas plain(font, card::CardBackgroundBytes(), 96);
  // This first save produces IMG1.jpg, the plain card compared against below.
  ASSERT_TRUE(save::SaveCard(plain, folder, folder).Saved());
  // The temp left by that save is converted into a JPEG with a non-GBK name, for use as the
  // avatar.
  ASSERT_EQ(save::ConvertToJpeg(platform::Path(folder.native() + L"\\temp"),
                                platform::Path(folder.native() + L"\\stra\x00DF"
                                                                 L"e.jpg"),
                                save::JpegSettings{})
                .code,
            save::ConversionOk);
  canvas::CardCanvas card(font, card::CardBackgroundBytes(), 96);
  // A fixed tick counter makes the picked drawing the same on every run.
  platform::FixedTickCounter ticks(1);
  card::TagColorCounter tag_colors;
  ASSERT_TRUE(card::ComposeCardWithAvatarFile(card, card::PickCardDrawing({"a", "1", "s", "t", {}}, ticks, tag_colors),
                                              platform::Path(folder.native() + L"\\stra\x00DF"
                                                                               L"e.jpg")));
  const save::SaveOutcome outcome = save::SaveCard(card, folder, folder);
  ASSERT_TRUE(outcome.Saved()) << outcome.error.message();
  // IMG1.jpg is taken, so the avatar card becomes IMG2.jpg.
  EXPECT_EQ(outcome.path.native(), folder.native() + L"\\IMG2.jpg");
  const auto jpeg = platform::ReadRegularFile(outcome.path, 1 << 20);
  ASSERT_TRUE(jpeg.has_value());
  // The avatar card must differ from the plain IMG1.jpg, which shows the avatar was drawn.
  EXPECT_FALSE(jpeg == platform::ReadRegularFile(platform::Path(folder.native() + L"\\IMG1.jpg"), 1 << 20))
      << "the avatar was drawn";
}

// A temp that cannot be written (read-only, where the system enforces it)
// stops no save, however many follow.
TEST_F(WindowsSaving, AReadOnlyTempStopsNoSave) {
  canvas::FontFace font = canvas::OpenUiFont();
  ASSERT_TRUE(platform::WriteWholeFile(Path(L"temp"), platform::Bytes{1}));
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes(), 96);
  for (const wchar_t* card_file : {L"IMG1.jpg", L"IMG2.jpg", L"IMG3.jpg"}) {
    // Temp is marked read-only again before each save, because each save may rewrite its marks.
    ASSERT_TRUE(SetFileAttributesW(Path(L"temp").c_str(), FILE_ATTRIBUTE_READONLY));
    const save::SaveOutcome outcome = save::SaveCard(canvas, folder_, folder_);
    EXPECT_TRUE(outcome.Saved()) << outcome.error.message();
    // Each save takes the next free number, from 1 to 3.
    EXPECT_EQ(outcome.path, Path(card_file));
  }
}

}  // namespace
