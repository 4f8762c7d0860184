/*
 * Turns each finished day of play into a result row, and those rows into a CSV file, a gnuplot
 * chart and a digest of the state reached. AfterFrame looks for the game scene's records until all
 * four resolve, then registers the log as an observer and notes the starting level, money and
 * clocks. From then on car hits raise a counter, and LevelEnd reads the result, appends a row and
 * raises onDay. The records are held as plain pointers, so Detach must run while the scene still
 * exists.
 */
#include "apps/nightfare/day_log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/app/boot/scene_loader.h"
#include "game/level/level_roles.h"
#include "game/persistence/progress/level_progress.h"
#include "game/persistence/progress/money_progress.h"
#include "game/taxi/result/level_result.h"
#include "game/vehicles/car/car_view.h"

namespace nightfare {
namespace {

engine::Scene* GameScene(engine::Engine& engine) {
  using game::app::SceneLoader;
  using game::app::SceneType;
  engine::Scene* scene =
      engine.Scenes().GetSceneByName(SceneLoader::GetSceneNameByType(SceneType::NightCityNew));
  return scene != nullptr && scene->IsLoaded() ? scene : nullptr;
}

// Only direct children of "Taxi" are searched, by their CarView; a view nested deeper is not found
// and the result is null.
engine::SceneObject* TaxiBody(engine::Scene& scene) {
  engine::SceneObject* taxi = scene.FindObject("Taxi");
  if (taxi == nullptr) return nullptr;
  for (engine::Transform* child : taxi->GetTransform().Children()) {
    if (child->Object().Attached<game::vehicles::CarView>()) return &child->Object();
  }
  return nullptr;
}

// The resident set of this process in MiB, from /proc (0 where there is none).
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // For "VmRSS:   204800 kB", strtod starts after the six-character tag, skips the blanks and
    // stops at the unit: 204800 KiB become 200 MiB.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0.0;
}

// FNV-1a, 64 bits.
std::uint64_t Hash(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

DayLog::DayLog(engine::Engine& engine) : engine_(&engine) {}

DayLog::~DayLog() {
  Detach();
}

// The pointers end up null, so a second call, such as the destructor's after an explicit Detach,
// does nothing. The rows already collected stay readable.
void DayLog::Detach() {
  if (observable_ != nullptr) observable_->DeleteObserver(*this);
  if (hitSource_ != nullptr) {
    static_cast<game::vehicles::CarView*>(hitSource_)->onCarHit.Remove(hitToken_);
  }
  observable_ = nullptr;
  hitSource_ = nullptr;
  progress_ = nullptr;
  money_ = nullptr;
  result_ = nullptr;
}

void DayLog::AfterFrame() {
  if (Attached()) return;
  engine::Scene* scene = GameScene(*engine_);
  if (scene == nullptr) return;
  const auto* context = scene->FindExtension<engine::di::SceneContext>();
  engine::di::Container* container = context != nullptr ? context->GetContainer() : nullptr;
  if (container == nullptr) return;
  observable_ = container->TryResolve<game::level::IObservable>();
  progress_ = container->TryResolve<game::persistence::ILevelProgressSaveable>();
  money_ = container->TryResolve<game::persistence::IMoneyProgressSaveable>();
  result_ = container->TryResolve<game::taxi::ILevelResult>();
  // All four records or none: Attached() looks at progress_ alone, so clearing it makes the next
  // frame try again.
  if (!observable_ || !progress_ || !money_ || !result_) {
    observable_ = nullptr;
    progress_ = nullptr;
    return;
  }
  observable_->RegisterObserver(*this);
  if (engine::SceneObject* body = TaxiBody(*scene)) {
    auto* view = body->Attached<game::vehicles::CarView>();
    // The lambda holds this, so Detach has to remove it by its token. Without a car view, the
    // collision count stays at 0.
    hitToken_ = view->onCarHit.Add([this] { ++collisions_; });
    hitSource_ = view;
  }
  // DaysClaimed counts from here: started at level 4, a saved level of 6 means two days claimed.
  startLevel_ = progress_->Level();
  startMoney_ = money_->Money();
  dayStartSimulated_ = engine_->GetClock().UnscaledTimeAsDouble();
  dayStartWall_ = std::chrono::steady_clock::now();
}

int DayLog::Level() const {
  return progress_ ? progress_->Level() : -1;
}

std::string DayLog::LevelId() const {
  return progress_ ? progress_->LevelId() : std::string();
}

int DayLog::Money() const {
  return money_ ? money_->Money() : 0;
}

void DayLog::LevelEnd() {
  if (result_ == nullptr) return;
  const auto result = result_->GetResultData();
  DayRow row;
  // The saved level counts from 0 and rows from 1, so level 0 is reported as day 1.
  row.day = Level() + 1;
  row.configId = LevelId();
  row.orders = result.passengersAmount;
  row.earned = result.earnedMoney;
  row.penalty = result.penaltyMoney;
  row.net = result.earnedMoney - result.penaltyMoney;
  row.collisions = collisions_;
  const double now = engine_->GetClock().UnscaledTimeAsDouble();
  const auto wall = std::chrono::steady_clock::now();
  row.simulatedSeconds = now - dayStartSimulated_;
  row.wallSeconds = std::chrono::duration<double>(wall - dayStartWall_).count();
  row.residentMiB = ResidentMiB();
  // The same readings close this day and open the next, so no time is lost between rows.
  dayStartSimulated_ = now;
  dayStartWall_ = wall;
  collisions_ = 0;
  days_.push_back(row);
  onDay(days_.back());
}

// Times, collisions and memory use stay out of the text, so they cannot make two runs differ.
// Without a loaded scene the taxi part is missing, which changes the hash: take the digest while
// the scene is up.
std::uint64_t DayLog::Digest(std::string& text) const {
  text = fmt::format("money {} level {} id {}", Money(), Level(), LevelId());
  for (const DayRow& d : days_) {
    text += fmt::format(" | day {} {} orders {} earned {} penalty {}", d.day, d.configId, d.orders,
                        d.earned, d.penalty);
  }
  if (engine::Scene* scene = GameScene(*engine_)) {
    if (engine::SceneObject* taxi = scene->FindObject("Taxi")) {
      const glm::vec3 p = taxi->GetTransform().Position();
      // Tenths of a unit: 12.34 becomes 123.
      auto round = [](float v) { return static_cast<long>(std::lround(v * 10.0f)); };
      text += fmt::format(" | taxi {} {} {}", round(p.x), round(p.y), round(p.z));
    }
  }
  return Hash(text);
}

std::string WriteReport(const std::filesystem::path& folder, const std::vector<DayRow>& days) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot make the report folder " + folder.string() + ": " + error.message();
  {
    // The inner scope closes the stream, so the rows are flushed to disk before gnuplot opens the
    // file.
    std::ofstream csv(folder / "days.csv", std::ios::trunc);
    csv << "day,config,orders,earned,penalty,net,collisions,simulated_s,wall_s,resident_mib\n";
    for (const DayRow& d : days) {
      csv << fmt::format("{},{},{},{},{},{},{},{:.2f},{:.3f},{:.1f}\n", d.day, d.configId, d.orders,
                         d.earned, d.penalty, d.net, d.collisions, d.simulatedSeconds,
                         d.wallSeconds, d.residentMiB);
    }
    if (!csv) return "cannot write " + (folder / "days.csv").string();
  }
  {
    // The script names its files relative to the report folder, where gnuplot runs.
    std::ofstream plot(folder / "days.gp", std::ios::trunc);
    // The "using" numbers are column positions in days.csv: 4 earned, 5 penalty, 6 net, 8
    // simulated, 9 wall. Reordering the CSV means changing them too.
    plot << "set terminal pngcairo size 1200,700 font 'DejaVu Sans,11'\n"
            "set output 'days.png'\n"
            "set datafile separator ','\n"
            "set key autotitle columnhead outside top center horizontal\n"
            "set multiplot layout 2,1 title 'Night Fare: autoplayed days'\n"
            "set ylabel 'money'\nset grid ytics\nset style data linespoints\n"
            "set xlabel 'day'\n"
            "plot 'days.csv' using 1:4 title 'earned' lw 2 lc rgb '#2fbf71', "
            "'' using 1:5 title 'penalty' lw 2 lc rgb '#e0407a', "
            "'' using 1:6 title 'net' lw 2 lc rgb '#f2c12e'\n"
            "set ylabel 'simulated seconds'\nset y2label 'wall seconds'\n"
            "set ytics nomirror\nset y2tics\n"
            "plot 'days.csv' using 1:8 title 'simulated time per day' lw 2 lc rgb '#3d6fd6', "
            "'' using 1:9 title 'wall time per day' axes x1y2 lw 2 lc rgb '#888888'\n"
            "unset multiplot\n";
    if (!plot) return "cannot write " + (folder / "days.gp").string();
  }
  // gnuplot with fixed arguments, in the report folder: no shell, nothing from outside.
  const pid_t child = ::fork();
  if (child == 0) {
    // The child leaves by _exit, so it neither runs the parent's exit handlers nor flushes its
    // copied stdio buffers. Code 126 keeps a failed chdir apart from 127, which is read below as
    // gnuplot not found.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) ::dup2(devnull, STDERR_FILENO);
    ::execlp("gnuplot", "gnuplot", "days.gp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // A failed fork ends the test before waitpid is called with -1; status is then still 0, so the
  // message says "gnuplot failed". The CSV is already written by now, so each of these failures
  // costs only the chart.
  if (child < 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    const bool missing = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127;
    return fmt::format(
        "{} days in {}; no chart: {} (then run 'gnuplot days.gp' there)", days.size(),
        (folder / "days.csv").string(),
        missing ? "install gnuplot (apt-get install gnuplot-nox)" : "gnuplot failed");
  }
  return fmt::format("{} days in {} and {}", days.size(), (folder / "days.csv").string(),
                     (folder / "days.png").string());
}

}  // namespace nightfare
