#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/vehicles/car/car_health_config.h"

namespace game::scenes {

// What every car model shares: its box body and paint.
struct CarBodyModel {
  glm::vec3 size{1.8f, 1.4f, 4.2f};  // width, height, length
  glm::vec4 color{1.0f};
  float mass = 1200.0f;
};

// The forward box probe, anchored at the front bumper.
struct CarProbeModel {
  glm::vec3 extents{1.6f, 1.0f, 1.0f};
  float castDistance = 6.0f;
};

// Wheels of a traffic car: four, at (+-track, height, front / rear) in the body's space.
struct WheelModel {
  float radius = 0.34f;
  float front = 1.3f;
  float rear = -1.3f;
  float track = 0.78f;
  float height = -0.2f;  // attachment height below the body's centre
  float suspensionDistance = 0.25f;
  float spring = 35000.0f;
  float damper = 4500.0f;
  float forwardGrip = 1.0f;
  float sidewaysGrip = 1.0f;
  bool frontDrive = true;  // motor on the front axle, else the rear
};

// VehiclePhysics tuning of a model.
struct VehicleTuning {
  float maximumSteerAngle = 25.0f;
  float steerHelper = 0.6f;
  float tractionControl = 0.5f;
  float fullTorqueOverAllWheels = 1500.0f;
  float reverseTorque = 500.0f;
  float downforce = 100.0f;
  float slipLimit = 0.3f;
  float brakeTorque = 3000.0f;
};

// CarAgentNavigation and navigation-agent tuning of a model.
struct AgentTuning {
  int pathSegmentsCount = 4;
  float agentForwardDistance = 1.0f;
  float distanceToTarget = 0.5f;
  float agentSpeed = 1.0f;
};

struct TrafficCarModel {
  std::string templateName;
  CarBodyModel body;
  vehicles::CarHealthConfig health;
  CarProbeModel probe;
  WheelModel wheels;
  VehicleTuning vehicle;
  AgentTuning agent;
};

struct TaxiModel {
  std::string templateName = "Taxi";
  CarBodyModel body;
  vehicles::CarHealthConfig health{true, 1};
  CarProbeModel probe;
  float weaponForce = 40.0f;
  float weaponDelay = 0.5f;
  int segmentsCount = 4;
  float rotationDivider = 5.0f;
  float maxTurnCarSpeed = 10.0f;
};

struct CarModels {
  TaxiModel taxi;
  std::vector<TrafficCarModel> traffic;
};

// Reads the car models file. Throws engine::content::ContentError naming the file and line.
CarModels LoadCarModels(const std::filesystem::path& file);
CarModels ParseCarModels(std::string_view text, const std::string& fileName);

// content/vehicles/cars.json
std::filesystem::path CarModelsFile(const std::filesystem::path& contentFolder);

}  // namespace game::scenes
