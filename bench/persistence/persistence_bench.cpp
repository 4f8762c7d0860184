/*
 * Measures what saving and loading the player's records costs, apart and together: serializing in
 * memory, one small atomic write as a baseline, a full save, and registering the records against
 * an existing save. The benchmarks that touch the disk work in a folder emptied before use and
 * removed afterwards, and they report wall time because waiting for the disk uses little processor
 * time.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "game/persistence/profile/user_data.h"
#include "game/persistence/profile/user_inventory.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/save/data_container.h"

namespace {

using namespace game::persistence;

// Every record the game saves, with contents of a long-played game: a profile with 200
// inventory entries and a few equipped items.
struct Records {
  // Shared pointers let a benchmark go on changing and reading the records after handing them to a
  // container.
  std::shared_ptr<LevelProgressData> level = std::make_shared<LevelProgressData>();
  std::shared_ptr<MoneyProgressData> money = std::make_shared<MoneyProgressData>();
  std::shared_ptr<UserInventory> inventory = std::make_shared<UserInventory>();
  std::shared_ptr<UserData> user = std::make_shared<UserData>();

  void Register(DataContainer& container) {
    container.RegisterSaveable(level)
        .RegisterSaveable(money)
        .RegisterSaveable(inventory)
        .RegisterSaveable(user);
  }
  void Fill() {
    level->SaveLevelNumber(137);
    level->SaveLevelId("day-07");
    level->SaveLoadLastLevel(true);
    money->AddMoney(48210);
    inventory->AddItem("coins", 1520);
    inventory->AddItem("keys", 7);
    // With coins and keys these make 200 entries. The amounts cycle through 1, 2 and 3: entry 4
    // gets 1 + 4 % 3 = 2.
    for (int i = 0; i < 198; ++i)
      inventory->AddItem("skin_" + std::to_string(i) + "_taxi_cab_livery", 1 + i % 3);
    user->Name = "Night Driver";
    for (const char* slot : {"current_item", "hat", "horn", "air_freshener"})
      user->EquippedItemIds.Set(slot, std::string("skin_12_") + slot);
    user->Level = 42;
  }
};

// Deletes what an earlier run with the same process id may have left and returns the path without
// creating the folder.
std::filesystem::path BenchFolder() {
  auto path =
      std::filesystem::temp_directory_path() / ("nf_bench_saves_" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  return path;
}

void BM_SaveEveryRecord(benchmark::State& state) {
  const auto root = BenchFolder();
  DataContainer container(root);
  Records records;
  records.Register(container);
  records.Fill();
  for (auto _ : state) {
    // Changes one record on each pass, so no save is asked to write exactly what the last one
    // wrote.
    records.money->AddMoney(1);
    container.Save();
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_SaveEveryRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor a save stands on: one small file replaced atomically (a file and a folder flush).
void BM_WriteOneSmallFileAtomically(benchmark::State& state) {
  const auto root = BenchFolder();
  // Needed because BenchFolder leaves no folder behind and this benchmark writes straight into it,
  // without a container.
  std::filesystem::create_directories(root);
  const std::string bytes(100, 'x');
  for (auto _ : state) {
    // A result that tests true counts as a failure and marks the run as an error.
    if (engine::files::WriteAtomically(root / "small.sav", bytes)) state.SkipWithError("write");
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_WriteOneSmallFileAtomically)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SerializeEveryRecord(benchmark::State& state) {
  Records records;
  records.Fill();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = records.level->SerializeData().size() + records.money->SerializeData().size() +
            records.inventory->SerializeData().size() + records.user->SerializeData().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeEveryRecord)->Unit(benchmark::kMicrosecond);

void BM_RegisterEveryRecordAtStart(benchmark::State& state) {
  const auto root = BenchFolder();
  {
    // The inner block destroys this container and its records before timing starts, so the timed
    // passes share only the files on disk with it.
    DataContainer container(root);
    Records records;
    records.Register(container);
    records.Fill();
    container.Save();
  }
  for (auto _ : state) {
    // The container and records are new on each pass, so making and destroying them is timed too.
    // Fill is not called, so any items counted here come from the save.
    DataContainer container(root);
    Records records;
    records.Register(container);
    benchmark::DoNotOptimize(records.inventory->Items().Count());
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_RegisterEveryRecordAtStart)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
