/*
 * Builds the card terminal out of coloured boxes and flat text, and connects the parts to the
 * payment views that animate them. BuildCardTerminal creates the root first, then hangs the
 * keypad, display, card and receipt under it, and finally gives one TerminalView pointers to them
 * all. The returned struct holds plain pointers to the same objects for callers that place the
 * terminal or press its keys. Positions are local to the parent, so moving the root moves
 * everything. The controller is bound separately, through the installer.
 */
#include "game/scenes/terminal/card_terminal.h"

#include <string>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/scene_object.h"

namespace game::scenes {

using namespace engine::render;
using payment::card::TerminalButtonValues;

namespace {

// Sizes in metres. The body lies on its back: x across, y up out of the keypad, z from the
// front (card slot) to the back (printer).
constexpr float kBodyHalfWidth = 0.2f;
// The shell stands on y = 0, so this is also the height at which the keys start.
constexpr float kBodyHeight = 0.06f;
constexpr float kBodyHalfLength = 0.4f;
constexpr glm::vec3 kKeySize{0.095f, 0.028f, 0.058f};
// Pitch less key size leaves gaps of 0.02 between columns (0.115 - 0.095) and 0.017 between rows
// (0.075 - 0.058).
constexpr float kKeyPitchX = 0.115f;
constexpr float kKeyPitchZ = 0.075f;
// Rows run from here towards the front. The OK row, at -0.015 - 4 * 0.075 - 0.01 = -0.325, has its
// front edge at -0.354, still within the body's -0.4.
constexpr float kTopRowZ = -0.015f;
constexpr float kCardZ = 0.13f;                    // the reader's middle, level with the display
// The lip under the glass ends at kBodyHeight + 0.005, so the glass rises 0.0015 above it. The
// text floats another 0.002 higher, so that the two surfaces do not fight for the same depth.
constexpr float kScreenY = kBodyHeight + 0.0065f;  // the glass
constexpr float kScreenTextY = kScreenY + 0.002f;

const glm::vec4 kBodyColor{0.16f, 0.17f, 0.2f, 1};
const glm::vec4 kBezelColor{0.05f, 0.05f, 0.06f, 1};
const glm::vec4 kKeyColor{0.82f, 0.83f, 0.86f, 1};
const glm::vec4 kDiscardColor{0.86f, 0.2f, 0.18f, 1};
const glm::vec4 kBackspaceColor{0.96f, 0.76f, 0.16f, 1};
const glm::vec4 kConfirmColor{0.18f, 0.7f, 0.3f, 1};
const glm::vec4 kDarkText{0.07f, 0.07f, 0.08f, 1};
const glm::vec4 kLightText{1, 1, 1, 1};
const glm::vec4 kScreenText{0.75f, 1.0f, 0.85f, 1};

// Materials shared by the parts of one terminal, with a fresh set for each build. Body, keys and
// card can share "lit" because their colours are in the mesh vertices; the glass has a white mesh
// and gets its colour from the "screen" material.
struct Assets {
  MaterialPtr lit = std::make_shared<Material>(ShaderKind::Lit);
  MaterialPtr screen = std::make_shared<Material>(ShaderKind::Unlit);
  MaterialPtr paper = std::make_shared<Material>(ShaderKind::Lit);
};

engine::SceneObject& Child(engine::Scene& scene, engine::SceneObject& parent, std::string name) {
  auto& child = scene.CreateObject(std::move(name));
  child.GetTransform().SetParent(&parent.GetTransform(), false);
  // The layer is copied once, at creation. A parent must therefore have its layer before its
  // children are made, or they keep the old one.
  child.SetLayer(parent.Layer());
  return child;
}

MeshPtr BoxMesh(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddBox(center, size, color);
  mesh->MarkChanged();
  return mesh;
}

// Text lying on the plane below it (the parent's xz plane), read from above with its top
// towards +z.
TextMesh& FlatText(engine::Scene& scene, engine::SceneObject& parent, std::string name,
                   const glm::vec3& at, std::string text, float size, glm::vec2 box,
                   const glm::vec4& color, HAlign align = HAlign::Center) {
  auto& label = Child(scene, parent, std::move(name));
  label.GetTransform().SetLocalPosition(at);
  label.GetTransform().SetLocalRotation(engine::Euler(90, 0, 0));
  auto& mesh = label.AddComponent<TextMesh>();
  mesh.text = std::move(text);
  mesh.style = TextStyle{size, align, VAlign::Middle, false, 1.0f};
  mesh.boxSize = box;
  mesh.color = color;
  return mesh;
}

MeshPtr BodyMesh() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  // The shell, a lip around the keypad, the printer's hump at the back and its slot.
  b.AddBox({0, kBodyHeight * 0.5f, 0}, {2 * kBodyHalfWidth, kBodyHeight, 2 * kBodyHalfLength},
           kBodyColor);
  // Spans z 0.02 to 0.27, just behind the top row of keys, which ends at 0.014. The display's
  // glass, z 0.035 to 0.255, lies on it.
  b.AddBox({0, kBodyHeight + 0.0025f, 0.145f}, {0.36f, 0.005f, 0.25f}, kBezelColor);
  // The hump reaches from y 0.06 to 0.11. The slot's strip below is centred at 0.1105, partly sunk
  // into it, and the receipt's pivot has to match that place.
  b.AddBox({0, 0.085f, 0.345f}, {0.38f, 0.05f, 0.11f}, kBodyColor * 1.15f);
  b.AddBox({0, 0.1105f, 0.37f}, {0.29f, 0.002f, 0.012f}, kBezelColor);
  // The card reader's mouth on the right side, beside the display.
  b.AddBox({kBodyHalfWidth + 0.001f, 0.03f, kCardZ}, {0.004f, 0.012f, 0.27f}, kBezelColor);
  mesh->MarkChanged();
  return mesh;
}

struct KeyLook {
  TerminalButtonValues value;
  const char* label;
  glm::vec3 position;
  float width;
  glm::vec4 color;
  glm::vec4 text;
};

// Slots 0 to 9 hold the digits and 10 to 12 the other keys. This is only the order of building;
// BuildCardTerminal files each key under its value, not under its slot here.
std::array<KeyLook, 13> KeyLayout() {
  std::array<KeyLook, 13> keys{};
  // Column 1 is the middle, at x = 0. Row 0 is farthest from the front, and higher rows come
  // closer.
  auto grid = [](int row, int column) {
    return glm::vec3{kKeyPitchX * static_cast<float>(column - 1), kBodyHeight,
                     kTopRowZ - kKeyPitchZ * static_cast<float>(row)};
  };
  static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int d = 1; d <= 9; ++d) {
    // The cast relies on each digit's enumerator having that digit as its value. Key 6 gets row 5
    // / 3 = 1 and column 5 % 3 = 2, so x = 0.115 and z = -0.015 - 0.075 = -0.09.
    keys[static_cast<std::size_t>(d)] = {static_cast<TerminalButtonValues>(d),
                                         digits[d],
                                         grid((d - 1) / 3, (d - 1) % 3),
                                         kKeySize.x,
                                         kKeyColor,
                                         kDarkText};
  }
  keys[0] = {TerminalButtonValues::Zero, "0", grid(3, 1), kKeySize.x, kKeyColor, kDarkText};
  keys[10] = {
      TerminalButtonValues::Discard, "C", grid(3, 0), kKeySize.x, kDiscardColor, kLightText};
  keys[11] = {
      TerminalButtonValues::Backspace, "<", grid(3, 2), kKeySize.x, kBackspaceColor, kDarkText};
  // As wide as the three columns together, 2 * 0.115 + 0.095 = 0.325, and set 0.01 further forward
  // than the grid would put it.
  keys[12] = {TerminalButtonValues::Confirm, "OK",          grid(4, 1) + glm::vec3(0, 0, -0.01f),
              2 * kKeyPitchX + kKeySize.x,   kConfirmColor, kLightText};
  return keys;
}

payment::card::TerminalButton& BuildKey(engine::Scene& scene, engine::SceneObject& pad,
                                        const KeyLook& look, const Assets& assets) {
  auto& key = Child(scene, pad, std::string("Key ") + look.label);
  key.GetTransform().SetLocalPosition(look.position);
  const glm::vec3 size{look.width, kKeySize.y, kKeySize.z};
  // The pivot is the key's foot, so scaling y sinks it onto the pad.
  key.AddComponent<MeshRenderer>(BoxMesh({0, size.y * 0.5f, 0}, size, look.color), assets.lit);
  // Same size and centre as the visible box, so the area that can be hit matches what is seen. If
  // the mesh changes, this must follow.
  key.AddComponent<engine::physics::CollisionBox>(size, glm::vec3(0, size.y * 0.5f, 0));
  auto& button = key.AddComponent<payment::card::TerminalButton>();
  button.myValue = look.value;
  // The label is a child of the key, so it sinks with it; 0.0008 keeps it just above the key's
  // top.
  FlatText(scene, key, "Label", {0, size.y + 0.0008f, 0}, look.label, 0.042f, {size.x, size.z},
           look.text);
  return button;
}

}  // namespace

// The pose is relative to the terminal's root. From 1.16 up and 0.67 in front of the target, the
// camera looks down at about 60 degrees.
CardTerminalCameraPose CardTerminalCamera() {
  CardTerminalCameraPose pose;
  pose.position = {0.0f, 1.16f, -0.74f};
  const glm::vec3 target{0.0f, 0.0f, -0.07f};
  pose.rotation = engine::LookRotation(target - pose.position);
  pose.fieldOfView = 48.0f;
  return pose;
}

BuiltCardTerminal BuildCardTerminal(engine::Scene& scene,
                                    const payment::card::TerminalConfig& config,
                                    engine::render::Camera* terminalCamera) {
  using namespace payment::card;
  Assets assets;
  assets.screen->color = {0.07f, 0.2f, 0.17f, 1};
  assets.paper->smoothness = 0.05f;

  BuiltCardTerminal built;
  auto& root = scene.CreateObject("Card Terminal");
  // Set before the first child is made, since Child copies the layer from the parent.
  root.SetLayer(engine::physics::Layers::kTerminal);
  built.root = &root;
  Child(scene, root, "Body").AddComponent<MeshRenderer>(BodyMesh(), assets.lit);

  // The keypad.
  auto& pad = Child(scene, root, "Keypad");
  auto& buttons = pad.AddComponent<TerminalButtonsView>();
  for (const KeyLook& look : KeyLayout()) {
    TerminalButton& key = BuildKey(scene, pad, look, assets);
    // The value is used as an index without a check, so each key value must be below the array's
    // 13.
    built.keys[static_cast<std::size_t>(look.value)] = &key;
    buttons.buttons.push_back(&key);
  }

  // The display and its three screens.
  auto& display = Child(scene, root, "Display");
  auto& glass = Child(scene, display, "Glass");
  glass.AddComponent<MeshRenderer>(
      BoxMesh({0, kScreenY - 0.001f, 0.145f}, {0.33f, 0.002f, 0.22f}, {1, 1, 1, 1}), assets.screen);
  auto& screenView = display.AddComponent<TerminalScreenView>();
  auto& entry = Child(scene, display, "Payment Screen");
  auto& payment = entry.AddComponent<TerminalPaymentScreen>();
  FlatText(scene, entry, "Caption", {0, kScreenTextY, 0.225f}, "CARD PAYMENT", 0.024f,
           {0.3f, 0.04f}, kScreenText * 0.8f, HAlign::Left);
  // Shares its place and box with the caption; the one is aligned right and the other left, so
  // both fit on one line. It stays empty until a fare is set.
  screenView.orderAmount = &FlatText(scene, entry, "Fare", {0, kScreenTextY, 0.225f}, "", 0.03f,
                                     {0.3f, 0.04f}, kScreenText, HAlign::Right);
  screenView.inputField =
      &FlatText(scene, entry, "Amount", {0, kScreenTextY, 0.115f}, TerminalScreenView::kEmptyAmount,
                0.075f, {0.32f, 0.1f}, kScreenText);
  // The screen view and the payment screen point to the same text object, so what either writes
  // shows in the one field.
  payment.inputField = screenView.inputField;
  screenView.paymentScreen = &payment;

  auto& connectingObject = Child(scene, display, "Connecting Screen");
  auto& connecting = connectingObject.AddComponent<TerminalConnectingScreen>();
  connecting.duration = config.connectingDuration;
  connecting.connectingText = &FlatText(
      scene, connectingObject, "Text", {0.02f, kScreenTextY, 0.145f},
      TerminalConnectingScreen::defaultString, 0.042f, {0.3f, 0.08f}, kScreenText, HAlign::Left);
  screenView.connectingScreen = &connecting;

  auto& resultObject = Child(scene, display, "Result Screen");
  auto& result = resultObject.AddComponent<TerminalResultScreen>();
  result.resultText = &FlatText(scene, resultObject, "Text", {0, kScreenTextY, 0.145f}, "", 0.036f,
                                {0.32f, 0.1f}, kScreenText);
  screenView.resultScreen = &result;

  // The bank card: hidden right of the reader, then pushed chip first into it (clear of the
  // driving panel at the bottom of the game's screen).
  auto& startPos = Child(scene, root, "Card Start");
  // The card is 0.38 long, so its leading edge starts at 0.62 - 0.19 = 0.43, clear of the body's
  // side at 0.2. At the end position it is at 0.11, which puts 0.09 of the card inside the reader.
  startPos.GetTransform().SetLocalPosition({0.62f, 0.03f, kCardZ});
  auto& finalPos = Child(scene, root, "Card End");
  finalPos.GetTransform().SetLocalPosition({0.3f, 0.03f, kCardZ});
  auto& card = Child(scene, root, "Bank Card");
  {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    b.AddBox({0, 0, 0}, {0.38f, 0.004f, 0.24f}, {0.12f, 0.3f, 0.78f, 1});
    // On the card's -x half, which leads as the card slides towards the reader.
    b.AddBox({-0.06f, 0.0022f, 0.03f}, {0.04f, 0.001f, 0.05f}, {0.93f, 0.78f, 0.32f, 1});  // chip
    b.AddBox({0.07f, 0.0022f, -0.07f}, {0.2f, 0.001f, 0.02f}, {0.85f, 0.88f, 0.95f, 1});
    mesh->MarkChanged();
    card.AddComponent<MeshRenderer>(mesh, assets.lit);
  }
  auto& bank = card.AddComponent<BankCardView>();
  bank.startPos = &startPos.GetTransform();
  bank.finalPos = &finalPos.GetTransform();
  built.card = &card;

  // The receipt: its pivot is the printer's slot; it grows along its local z, up and back.
  auto& receipt = Child(scene, root, "Receipt");
  receipt.GetTransform().SetLocalPosition({0, 0.111f, 0.37f});
  receipt.GetTransform().SetLocalRotation(engine::Euler(-20, 0, 0));
  // The paper runs from z = 0 to 0.24, so the pivot is at its edge: scaling z keeps that edge in
  // the slot while the rest grows out. The printed lines are children and scale with it.
  receipt.AddComponent<MeshRenderer>(
      BoxMesh({0, 0.001f, 0.12f}, {0.26f, 0.002f, 0.24f}, {0.97f, 0.96f, 0.92f, 1}), assets.paper);
  const glm::vec2 line{0.24f, 0.03f};
  FlatText(scene, receipt, "Line", {0, 0.0025f, 0.2f}, "NIGHT FARE TAXI", 0.022f, line, kDarkText);
  FlatText(scene, receipt, "Line", {0, 0.0025f, 0.15f}, "CARD PAYMENT", 0.018f, line, kDarkText);
  FlatText(scene, receipt, "Line", {0, 0.0025f, 0.1f}, "APPROVED", 0.026f, line, kDarkText);
  FlatText(scene, receipt, "Line", {0, 0.0025f, 0.045f}, "THANK YOU!", 0.018f, line, kDarkText);
  auto& check = receipt.AddComponent<TerminalCheckView>();
  built.receipt = &receipt;

  auto& camera = root.AddComponent<TerminalCameraControllerView>();
  // May be null, in which case the view has no camera to zoom.
  camera.camera = terminalCamera;

  auto& view = root.AddComponent<TerminalView>();
  view.screenView = &screenView;
  view.buttonsView = &buttons;
  view.checkView = &check;
  view.cameraController = &camera;
  view.bankCard = &bank;
  built.view = &view;
  // Done last, once all views are connected; hiding the root hides all its parts.
  root.SetActive(false);
  return built;
}

std::shared_ptr<engine::di::Installer> MakeCardTerminalInstaller(
    const std::shared_ptr<payment::card::TerminalConfig>& config) {
  return std::make_shared<payment::card::TerminalInstaller>(config);
}

}  // namespace game::scenes
