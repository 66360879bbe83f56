// The whole Save: snapshot, temp file, next free number, conversion to JPEG.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_data.h"
#include "bench/register.h"
#include "canvas/font_face.h"
#include "save/save_card.h"

namespace bench {
namespace {

void SaveCard(benchmark::State& state) {
  canvas::FontFace font = canvas::OpenUiFont();
  const canvas::CardCanvas canvas = ComposedCard(font);
  const std::filesystem::path folder = Data().folder / "save";
  std::filesystem::create_directories(folder);
  for (auto _ : state) {
    const save::SaveOutcome outcome = save::SaveCard(canvas, folder, folder);
    state.PauseTiming();
    // Every save then finds the same folder: only temp, and IMG1.jpg free.
    const bool saved = outcome.Saved() && std::filesystem::remove(outcome.path);
    state.ResumeTiming();
    if (!saved) return state.SkipWithError("the card was not saved");
  }
}

}  // namespace

void RegisterSaveBenchmarks() { benchmark::RegisterBenchmark("BM_SaveCard", SaveCard)->Unit(benchmark::kMillisecond); }

}  // namespace bench
