// batch: many cards from a CSV table, composed on several jobs and written
// in row order. A bad row is reported and skipped; no file is half-written,
// none is written outside DIR, and a full disk stops the batch.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <thread>

#include "platform/files.h"
#include "tools/batch_rows.h"
#include "tools/batch_table.h"
#include "tools/card_maker.h"
#include "tools/card_options.h"
#include "tools/cli_common.h"
#include "tools/commands.h"
#include "tools/ordered_jobs.h"
#include "tools/progress_line.h"

namespace cli {
namespace {

constexpr const char* kName = "batch";
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

using Row = CardRow;

// What a job made of a row: the file's bytes, or the refusal.
struct Made {
  std::optional<std::string> refusal;
  platform::Bytes bytes;
};

// Why a card was not written; `error` tells a full disk from a bad row.
struct WriteFailure {
  std::string message;
  std::error_code error;
};

class BatchCommand final : public Command {
 public:
  explicit BatchCommand(CLI::App& program) {
    app = program.add_subcommand(kName, "make many cards from a CSV table into DIR");
    app->add_option("--dir", directory_, "the folder the cards go into, created when missing")
        ->type_name("DIR")
        ->required();
    app->add_option("--jobs", jobs_, "cards composed at once (default: the machine's cores)")
        ->type_name("N")
        ->check(WholeNumber(1, 256));
    app->add_option("--encoding", encoding_, "the table's encoding (default: told by the file)")
        ->type_name("utf-8|gbk|utf-16")
        ->check(CLI::Validator(
            [](std::string& name) -> std::string {
              return TableEncodingNamed(name) ? "" : Quoted(name) + " is not one of utf-8, gbk, utf-16";
            },
            ""));
    AddCardOptionRows(*app, options_);
    app->add_option("CARDS", table_, "CSV table with a header row; - for stdin")->type_name("")->required();
    app->footer(
        "The table may be UTF-8, UTF-16 with a byte-order mark, or GBK (as a spreadsheet on a Chinese\n"
        "Windows saves CSV); without a mark it is read as UTF-8 when it is valid UTF-8, else as GBK, and\n"
        "batch says which. Fields are separated by commas, semicolons or tabs, as the header row is.\n"
        "Columns (in any order, any may be left out, names in any case): nickname (昵称), qq (QQ, QQ号),\n"
        "signature (签名), impression (印象), avatar (头像, QQ秀), file (文件, 文件名), fit (适应: stretch\n"
        "or crop; empty: as --fit says), scale (倍数: 1, 2 or 3; empty: as --scale says); other columns are ignored "
        "with a warning. Left-out columns take\n"
        "the window's initial texts; an empty avatar draws none. Avatar paths are relative to the table's\n"
        "folder, with / or \\ between folders; file names the card inside DIR (its extension picks the\n"
        "format), otherwise the card is the next free DIR/IMG<n>.jpg in row order. Rows with every cell\n"
        "empty are skipped. A bad row is reported as \"row N: ...\" (the header is row 1) and skipped; a\n"
        "full disk stops the batch. Prints each path written; exit status 1 if any row failed. With\n"
        "--ticks every card's colours are those of render --ticks, on any jobs.");
  }

  int Run() override {
    if (jobs_ <= 0) jobs_ = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    platform::Bytes bytes;
    if (auto reason = ReadInput(table_, kMaxTableBytes, bytes)) {
      Complain(kName, "cannot read " + Quoted(table_) + ": " + *reason);
      return kExitFailure;
    }
    BatchTable table;
    if (auto reason = ReadBatchTable(bytes, TableEncodingNamed(encoding_), table)) {
      Complain(kName, Quoted(table_) + ": " + *reason + "; nothing was written");
      return kExitFailure;
    }
    if (table.guessed)
      Complain(kName, Quoted(table_) + ": read as " + TableEncodingName(table.encoding) +
                          " (the file has no byte-order mark; --encoding chooses another)");
    for (const std::string& name : table.ignored)
      Complain(kName, Quoted(table_) + ": column " + Quoted(name) + " is not one batch knows; it is ignored");
    // Made once the table is known to be one, so a wrong table leaves nothing behind.
    if (auto reason = MakeFolder(directory_)) {
      Complain(kName, *reason);
      return kExitFailure;
    }
    CardRows rows = ReadCardRows(table, table_, directory_);
    named_files_ = std::move(rows.named_files);
    return Make(rows.rows);
  }

 private:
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
    if (row.scale) request.scale = *row.scale;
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

  // Writes one made card; `written` is the path written or tried.
  std::optional<WriteFailure> Write(const Row& row, const Made& made, std::string& written) {
    std::error_code error;
    if (!row.file.empty()) {
      written = Resolve(directory_, row.file);
      if (!platform::ReplaceFile(ToPath(written), made.bytes, &error))
        return WriteFailure{"cannot write " + Quoted(written) + ": " + SystemReason(error), error};
      return std::nullopt;
    }
    // The next free IMG<n>.jpg, reserved by creating it, as a save does; a
    // name another row gives explicitly is left to that row.
    const save::NumberedCard card = save::CreateNumberedCard(next_number_, [&](const std::string& name) {
      if (named_files_.count(name)) return platform::CreateResult::AlreadyExists;
      written = Resolve(directory_, name);
      // Created with its bytes in one step: a write that fails part-way
      // removes the file, so no half card stays behind.
      return platform::CreateNewFileWith(ToPath(written), made.bytes, &error);
    });
    if (card.created != platform::CreateResult::Created)
      return WriteFailure{"cannot write " + Quoted(written) + ": " + SystemReason(error), error};
    // The last number stays the next: taken now, it ends the following row's search.
    if (card.number < std::numeric_limits<std::int32_t>::max()) next_number_ = card.number + 1;
    return std::nullopt;
  }

  int Make(const std::vector<Row>& rows) {
    const std::size_t total = rows.size();
    const std::size_t job_count =
        std::min<std::size_t>(static_cast<std::size_t>(jobs_), std::max<std::size_t>(total, 1));
    Progress progress(total, StandardErrorIsTerminal());
    // Paths on the same terminal as the progress line take its place for a moment.
    const bool paths_on_terminal = StandardOutputIsTerminal();
    std::size_t failed = 0;
    std::size_t written_count = 0;
    std::optional<std::size_t> stopped_at;  // the row the disk filled up at
    const auto new_job = [this, &rows]() -> std::function<Made(std::size_t)> {
      auto maker = std::make_shared<CardMaker>();  // one per job, kept from row to row
      return [this, &rows, maker](std::size_t r) { return MakeRow(rows[r], *maker); };
    };
    const auto take = [&](std::size_t r, Made current) {
      std::string written;
      std::optional<WriteFailure> failure;
      if (current.refusal)
        failure = WriteFailure{*current.refusal, {}};
      else
        failure = Write(rows[r], current, written);
      const bool out_of_space = failure && IsOutOfSpace(failure->error);
      if (failure) {
        ++failed;
        progress.Clear();
        // Every later card would fail the same way: one line, and stop.
        Complain(kName, "row " + std::to_string(rows[r].number) + ": " + failure->message +
                            (out_of_space ? "; no room for more cards, so the batch stops here" : ""));
      } else {
        ++written_count;
        if (paths_on_terminal) progress.Clear();
        std::printf("%s\n", written.c_str());
        if (paths_on_terminal) std::fflush(stdout);
      }
      progress.Update(r + 1);
      if (out_of_space) stopped_at = rows[r].number;
      return !out_of_space;
    };
    RunOrderedJobs<Made>(total, job_count, new_job, take);
    progress.Clear();
    std::fflush(stdout);
    std::string summary = std::to_string(written_count) + " of " + std::to_string(total) + " cards written in " +
                          Duration(progress.Seconds()) + " on " + std::to_string(job_count) +
                          (job_count == 1 ? " job" : " jobs");
    if (failed) summary += ", " + std::to_string(failed) + (failed == 1 ? " row" : " rows") + " failed";
    if (stopped_at) summary += ", stopped at row " + std::to_string(*stopped_at);
    Complain(kName, summary);
    return failed ? kExitFailure : kExitOk;
  }

  std::string table_;
  std::string directory_;
  std::string encoding_;
  int jobs_ = 0;
  card::CardRequest options_;  // the options every row's card takes
  std::set<std::string> named_files_;
  std::int32_t next_number_ = 1;
};

}  // namespace

std::unique_ptr<Command> AddBatchCommand(CLI::App& program) { return std::make_unique<BatchCommand>(program); }

}  // namespace cli
