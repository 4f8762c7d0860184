#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// Achievements and daily missions: two buttons open the windows, two "+" buttons report the
// two test events; rewards go into the coin balance shown.
inline constexpr const char* kQuestsDemoScene = "QuestsDemo";
// The same with a few events reported and the daily window open.
inline constexpr const char* kQuestsDemoDailyScene = "QuestsDemoDaily";
// The same with the achievements window open, scrolled down to the first row ready to claim.
inline constexpr const char* kQuestsDemoAchievementsScene = "QuestsDemoAchievements";

void BuildQuestsDemo(engine::Scene& scene);
void BuildQuestsDemoDaily(engine::Scene& scene);
void BuildQuestsDemoAchievements(engine::Scene& scene);

}  // namespace game::scenes
