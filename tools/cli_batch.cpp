// batch: many cards from a CSV table, composed on several jobs and written
// in row order. A bad row is reported and skipped; no file is half-written.
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/files.h"
#include "tools/card_maker.h"
#include "tools/card_options.h"
#include "tools/cli_common.h"
#include "tools/commands.h"
#include "tools/csv_table.h"

namespace cli {
namespace {

constexpr const char* kName = "batch";
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

enum Column { kNickname, kQq, kSignature, kImpression, kAvatar, kFile, kFit, kColumnCount };
constexpr std::array<const char*, kColumnCount> kColumnNames = {"nickname", "qq",   "signature", "impression",
                                                                "avatar",   "file", "fit"};

// One row of the table, as read: texts in UTF-8, paths as written there.
struct Row {
  std::size_t number = 0;
  card::CardTexts texts;
  std::string avatar;  // resolved against the table's folder; empty: no avatar
  std::string file;    // relative to --dir; empty: the next free IMG<n>.jpg
  std::optional<FileFormat> format;
  std::optional<canvas::PictureFit> fit;  // empty: as --fit says
  std::optional<std::string> refusal;     // found before any work
};

// What a job made of a row: the file's bytes, or the refusal.
struct Made {
  bool ready = false;
  std::optional<std::string> refusal;
  platform::Bytes bytes;
};

bool IsFolder(const std::string& utf8_path) {
  std::error_code error;
  return std::filesystem::is_directory(ToPath(utf8_path), error);
}

// "12.5 s" / "3 min 20 s"
std::string Duration(double seconds) {
  char text[32];
  if (seconds < 60)
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  else
    std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
  return text;
}

// The progress line on a terminal, rewritten in place at most ten times a second.
class Progress {
 public:
  Progress(std::size_t total, bool shown) : total_(total), shown_(shown), start_(Clock::now()) {}

  void Update(std::size_t done) {
    if (!shown_) return;
    const auto now = Clock::now();
    if (done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double elapsed = Seconds();
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    std::fprintf(stderr, "\r%zu/%zu cards, %.0f cards/s, %s left\033[K", done, total_, rate, Duration(left).c_str());
    std::fflush(stderr);
    visible_ = true;
  }

  // Clears the line, so that a message can take its place.
  void Clear() {
    if (!visible_) return;
    std::fputs("\r\033[K", stderr);
    visible_ = false;
  }

  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t total_;
  bool shown_;
  bool visible_ = false;
  Clock::time_point start_;
  Clock::time_point last_{};
};

class BatchCommand final : public Command {
 public:
  explicit BatchCommand(CLI::App& program) {
    app = program.add_subcommand(kName, "make many cards from a CSV table into DIR");
    app->add_option("--dir", directory_, "the folder the cards go into")->type_name("DIR")->required();
    app->add_option("--jobs", jobs_, "cards composed at once (default: the machine's cores)")
        ->type_name("N")
        ->check(WholeNumber(1, 256));
    AddCardOptionRows(*app, options_);
    app->add_option("CARDS", table_, "UTF-8 CSV table with a header row; - for stdin")->type_name("")->required();
    app->footer(
        "Columns (in any order, any may be left out): nickname, qq, signature, impression, avatar, file,\n"
        "fit (stretch or crop; empty: as --fit says).\n"
        "Left-out columns take the window's initial texts; an empty avatar draws none. Avatar paths are\n"
        "relative to the table's folder; file names the card in DIR (its extension picks the format),\n"
        "otherwise the card is the next free DIR/IMG<n>.jpg in row order. A bad row is reported as\n"
        "\"row N: ...\" (the header is row 1) and skipped. Prints each path written; exit status 1 if\n"
        "any row failed. With --ticks every card's colours are those of render --ticks, on any jobs.");
  }

  int Run() override {
    if (jobs_ <= 0) jobs_ = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!IsFolder(directory_)) {
      Complain(kName, "cannot use " + Quoted(directory_) + ": not a folder");
      return kExitFailure;
    }
    platform::Bytes bytes;
    if (auto reason = ReadInput(table_, kMaxTableBytes, bytes)) {
      Complain(kName, "cannot read " + Quoted(table_) + ": " + *reason);
      return kExitFailure;
    }
    std::vector<CsvRecord> records;
    if (auto reason = ReadCsv(bytes, records)) {
      Complain(kName, Quoted(table_) + ": " + *reason + "; nothing was written");
      return kExitFailure;
    }
    std::array<int, kColumnCount> columns;
    if (auto reason = ReadHeader(records, columns)) {
      Complain(kName, Quoted(table_) + ": " + *reason + "; nothing was written");
      return kExitFailure;
    }
    std::vector<Row> rows = ReadRows(records, columns);
    return Make(rows);
  }

 private:
  std::optional<std::string> ReadHeader(const std::vector<CsvRecord>& records, std::array<int, kColumnCount>& columns) {
    columns.fill(-1);
    if (records.empty()) return std::string("no header row");
    const std::vector<std::string>& header = records.front().fields;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), header[i]);
      if (known == kColumnNames.end())
        return "unknown column " + Quoted(header[i]) +
               " in the header (columns: nickname, qq, signature, impression, avatar, file, fit)";
      int& column = columns[static_cast<std::size_t>(known - kColumnNames.begin())];
      if (column >= 0) return "column " + Quoted(header[i]) + " appears twice in the header";
      column = static_cast<int>(i);
    }
    return std::nullopt;
  }

  std::vector<Row> ReadRows(const std::vector<CsvRecord>& records, const std::array<int, kColumnCount>& columns) {
    const std::string base = table_ == kStandardStream ? std::string() : FolderOf(table_);
    const std::size_t width = records.front().fields.size();
    std::vector<Row> rows;
    std::map<std::string, std::size_t> named;  // file -> the row naming it first
    for (std::size_t r = 1; r < records.size(); ++r) {
      const CsvRecord& record = records[r];
      Row row;
      row.number = record.row;
      row.texts = card::InitialTexts();
      if (record.fields.size() != width) {
        row.refusal = std::to_string(record.fields.size()) + " fields where the header has " + std::to_string(width);
        rows.push_back(std::move(row));
        continue;
      }
      const auto field = [&](Column c) -> const std::string* {
        return columns[c] < 0 ? nullptr : &record.fields[static_cast<std::size_t>(columns[c])];
      };
      if (auto f = field(kNickname)) row.texts.nickname = *f;
      if (auto f = field(kQq)) row.texts.qq_number = *f;
      if (auto f = field(kSignature)) row.texts.signature = *f;
      if (auto f = field(kImpression)) row.texts.impression = *f;
      // A file named "-" in a table is a file, never standard input.
      if (auto f = field(kAvatar); f && !f->empty())
        row.avatar = Resolve(base.empty() && *f == kStandardStream ? "." : base, *f);
      if (auto f = field(kFile); f && !f->empty()) {
        row.file = *f;
        row.format = FormatOfPath(*f);
        if (!row.format)
          row.refusal = "cannot tell the format of " + Quoted(*f) + ": name it .bmp, .png, .jpg or .jpeg";
        else if (auto [first, fresh] = named.emplace(*f, row.number); !fresh)
          row.refusal = "file " + Quoted(*f) + " is named by row " + std::to_string(first->second) + " too";
      } else {
        row.format = FileFormat::Jpeg;
      }
      if (auto f = field(kFit); f && !f->empty() && !row.refusal) {
        canvas::PictureFit fit{};
        if (auto refusal = card::ReadFit(*f, fit))
          row.refusal = "fit: " + *refusal;
        else
          row.fit = fit;
      }
      rows.push_back(std::move(row));
    }
    for (const auto& [file, first] : named) named_files_.insert(file);
    return rows;
  }

  // One row's card in memory; runs on a job.
  Made MakeRow(const Row& row, CardMaker& maker) const {
    Made made;
    if (row.refusal) {
      made.refusal = row.refusal;
      return made;
    }
    card::CardRequest request = options_;
    request.texts = row.texts;
    if (row.fit) request.fit = *row.fit;
    card::CheckedCard checked;
    if (auto refusal = card::CheckCardRequest(request, "", checked)) {
      made.refusal = refusal;
      return made;
    }
    if (auto refusal = maker.Compose(checked, row.avatar)) {
      made.refusal = refusal;
      return made;
    }
    made.bytes = maker.Encode(*row.format);
    if (made.bytes.empty()) made.refusal = "cannot encode the card (out of memory)";
    return made;
  }

  // Writes one made card; returns the path written or the refusal.
  std::optional<std::string> Write(const Row& row, const Made& made, std::string& written) {
    if (!row.file.empty()) {
      written = Resolve(directory_, row.file);
      if (auto reason = WriteOutput(written, made.bytes)) return "cannot write " + Quoted(written) + ": " + *reason;
      return std::nullopt;
    }
    // The next free IMG<n>.jpg, reserved by creating it, as a save does; a
    // name another row gives explicitly is left to that row.
    for (;; ++next_number_) {
      const std::string name = "IMG" + std::to_string(next_number_) + ".jpg";
      if (named_files_.count(name)) continue;
      written = Resolve(directory_, name);
      const platform::Path path = ToPath(written);
      std::error_code error;
      // Created with its bytes in one step: a write that fails part-way
      // removes the file, so no half card stays behind.
      const platform::CreateResult created = platform::CreateNewFileWith(path, made.bytes, &error);
      if (created == platform::CreateResult::AlreadyExists) continue;
      if (created == platform::CreateResult::Failed)
        return "cannot write " + Quoted(written) + ": " + SystemReason(error);
      ++next_number_;
      return std::nullopt;
    }
  }

  int Make(const std::vector<Row>& rows) {
    const std::size_t total = rows.size();
    std::vector<Made> made(total);
    std::mutex mutex;
    std::condition_variable made_one;     // a job finished a row
    std::condition_variable written_one;  // the writer moved on
    std::size_t next_row = 0;
    std::size_t committed = 0;
    // Jobs run at most this far ahead of the writer, so memory stays bounded.
    const std::size_t ahead = static_cast<std::size_t>(jobs_) * 8 + 16;
    // A writer that has caught up waits for a run of rows, not for each one:
    // a wake-up per card costs the jobs a good part of what writing it does.
    constexpr std::size_t kRun = 8;
    bool writer_waiting = false;
    const auto run_made = [&](std::size_t r) {  // under the lock
      return made[r].ready && made[std::min(total, r + kRun) - 1].ready;
    };

    const auto job = [&] {
      CardMaker maker;
      for (;;) {
        std::size_t r;
        {
          std::unique_lock lock(mutex);
          written_one.wait(lock, [&] { return next_row >= total || next_row < committed + ahead; });
          if (next_row >= total) return;
          r = next_row++;
        }
        Made result = MakeRow(rows[r], maker);
        result.ready = true;
        bool wake = false;
        {
          std::lock_guard lock(mutex);
          made[r] = std::move(result);
          wake = writer_waiting && run_made(committed);
        }
        if (wake) made_one.notify_all();
      }
    };
    std::vector<std::thread> threads;
    const std::size_t job_count =
        std::min<std::size_t>(static_cast<std::size_t>(jobs_), std::max<std::size_t>(total, 1));
    for (std::size_t j = 0; j < job_count; ++j) threads.emplace_back(job);

    Progress progress(total, StandardErrorIsTerminal());
    std::size_t failed = 0;
    for (std::size_t r = 0; r < total; ++r) {
      Made current;
      {
        std::unique_lock lock(mutex);
        if (!made[r].ready) {
          writer_waiting = true;
          made_one.wait(lock, [&] { return run_made(r); });
          writer_waiting = false;
        }
        current = std::move(made[r]);
        made[r] = Made{};
      }
      std::string written;
      std::optional<std::string> refusal = current.refusal;
      if (!refusal) refusal = Write(rows[r], current, written);
      {
        std::lock_guard lock(mutex);
        committed = r + 1;
      }
      written_one.notify_all();
      if (refusal) {
        ++failed;
        progress.Clear();
        Complain(kName, "row " + std::to_string(rows[r].number) + ": " + *refusal);
      } else {
        std::printf("%s\n", written.c_str());
      }
      progress.Update(r + 1);
    }
    for (std::thread& t : threads) t.join();
    progress.Clear();
    std::fflush(stdout);
    std::fprintf(stderr, "showcard-cli batch: %zu of %zu cards written in %s on %zu %s%s\n", total - failed, total,
                 Duration(progress.Seconds()).c_str(), job_count, job_count == 1 ? "job" : "jobs",
                 failed ? (", " + std::to_string(failed) + (failed == 1 ? " row" : " rows") + " failed").c_str() : "");
    return failed ? kExitFailure : kExitOk;
  }

  std::string table_;
  std::string directory_;
  int jobs_ = 0;
  card::CardRequest options_;  // the options every row's card takes
  std::set<std::string> named_files_;
  std::int64_t next_number_ = 1;
};

}  // namespace

std::unique_ptr<Command> AddBatchCommand(CLI::App& program) { return std::make_unique<BatchCommand>(program); }

}  // namespace cli
