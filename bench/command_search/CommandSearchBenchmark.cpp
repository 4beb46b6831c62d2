// One keystroke of the command search, as the popover runs it: the view model gives the term to the
// command store, the store's answer comes through the UI dispatcher, and the rows follow it by
// command. "fillet" is typed and deleted again, a keystroke at a time (12 in all). The catalogue is
// the shipped one with a row added for every other command the component names, so every command
// there is takes part. Beside it, in the same run, a plain scan: each label lower-cased and
// searched for the term with std::string::find.
//
//   korvane_command_search_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "AppLogic/Overlay/CommandSearch/CommandSearchRows.h"
#include "AppLogic/Overlay/CommandSearch/CommandSearchViewModel.h"
#include "Core/Dispatcher.h"
#include "Core/EnumInfo.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTCommandTable.h"

namespace {

using ModelCore::CommandType;

// "ToolSketchOffset" → "Tool sketch offset".
std::string Spoken(std::string_view name) {
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i > 0 && std::isupper(static_cast<unsigned char>(c))) {
      text += ' ';
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      text += c;
    }
  }
  return text;
}

// The shipped catalogue and texts, with a row and a name for every command the shipped table leaves out.
struct Catalogue {
  Catalogue() {
    const std::filesystem::path assets = KORVANE_SOURCE_ASSETS_DIR;
    nlohmann::json table = nlohmann::json::parse(std::ifstream(assets / "commands" / "commands.json"));
    nlohmann::json texts = nlohmann::json::parse(std::ifstream(assets / "strings" / "en.json"));
    std::vector<int> present;
    for (const auto& row : table["commands"]) present.push_back(row["number"].get<int>());
    for (const auto& member : Korvane::EnumInfo<CommandType>::Members) {
      const int number = static_cast<int>(member.value);
      if (std::find(present.begin(), present.end(), number) != present.end()) continue;
      std::string name(member.name);
      if (name.starts_with("CommandType_")) name = name.substr(12);
      const std::string key = "Bench." + name;
      texts[key] = Spoken(name);
      table["commands"].push_back({{"command", std::string(member.name)}, {"number", number}, {"label", key},
                                   {"enabled", "Always"}, {"action", {{"kind", "None"}}}});
    }
    folder = std::filesystem::temp_directory_path() / ("korvane-command-search-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "en.json") << texts.dump();
    ModelCore::Localization::SetStringsFolder(folder);
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    auto parsed = std::make_shared<ModelCore::MTCommandTable>(ModelCore::MTCommandTable::Parse(table.dump()));
    for (const auto& row : parsed->Rows()) labels.push_back(ModelCore::Localization::LocalizedString(row.LabelKey));
    store = std::make_shared<ModelCore::MTCommandStore>(parsed);
    store->SetConditionsSource([] { return ModelCore::MTCommandConditions{.DesignOpen = true}; });
  }
  ~Catalogue() { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  std::vector<std::string> labels;
  std::shared_ptr<ModelCore::MTCommandStore> store;
};

Catalogue& Shared() {
  static Catalogue catalogue;
  return catalogue;
}

std::vector<std::string> Keystrokes() {
  const std::string word = "fillet";
  std::vector<std::string> terms;
  for (std::size_t i = 1; i <= word.size(); ++i) terms.push_back(word.substr(0, i));
  for (std::size_t i = word.size(); i-- > 0;) terms.push_back(word.substr(0, i));
  return terms;
}

void BM_CommandSearchKeystroke(benchmark::State& state) {
  auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto& catalogue = Shared();
  const auto terms = Keystrokes();
  double worst = 0;
  std::size_t keystrokes = 0, made = 0, shownRows = 0;
  for (auto _ : state) {
    auto vm = std::make_shared<Korvane::Overlay::CommandSearch::CommandSearchViewModel>(
        catalogue.store, nullptr, std::nullopt, std::string());
    Korvane::Overlay::CommandSearch::CommandSearchRows rows;
    std::string typed;
    auto answered = vm->SearchResultsChanged.Subscribe([&] { rows.Update(vm->Commands, typed.empty(), {}); });
    for (const auto& term : terms) {
      typed = term;
      const auto start = std::chrono::steady_clock::now();
      vm->OnSearchTermChanged(term);
      dispatcher->RunUntilIdle();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, seconds);
      shownRows += rows.Items().Count();
      ++keystrokes;
    }
    made += rows.RowsMade();
  }
  Korvane::Dispatcher::SetCurrent(nullptr);
  state.counters["commands"] = static_cast<double>(catalogue.labels.size());
  state.counters["worst_keystroke_us"] = worst * 1e6;
  state.counters["rows_made_per_search"] = static_cast<double>(made) / static_cast<double>(state.iterations());
  state.counters["rows_shown_per_keystroke"] = static_cast<double>(shownRows) / static_cast<double>(keystrokes);
  state.SetLabel("baseline=BM_PlainLabelScan");
}

void BM_PlainLabelScan(benchmark::State& state) {
  auto& catalogue = Shared();
  const auto terms = Keystrokes();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const auto& term : terms) {
      for (const auto& label : catalogue.labels) {
        std::string lower = label;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        found += lower.find(term) != std::string::npos;
      }
    }
  }
  benchmark::DoNotOptimize(found);
}

}  // namespace

BENCHMARK(BM_CommandSearchKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLabelScan)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
