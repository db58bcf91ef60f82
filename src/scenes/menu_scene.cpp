// Scene 0: the main menu. Its three panels are data (assets/ui/menu_main,
// menu_settings and menu_shop.json) and the skin catalogues too
// (assets/shop); this file adds the components, binds their references by
// name, and wires the authored actions of buttons and toggles. Every name
// that is missing is reported at once and the run stops with exit 2.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/binder.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/menu/menu_controller.h"
#include "game/menu/setting_controller.h"
#include "game/menu/toggle_script.h"
#include "game/menu/toggle_setting_controller.h"
#include "game/services/app_controller.h"
#include "game/shop/controller_spawn_levels.h"
#include "game/shop/data_containers.h"
#include "game/shop/json_builder.h"
#include "game/shop/shop_button.h"
#include "scenes/hook_templates.h"
#include "scenes/scenes.h"
#include "scenes/services.h"
#include "scenes/sounds.h"

namespace hl {

namespace {

constexpr const char* kMainPanel = "ui/menu_main.json";
constexpr const char* kSettingsPanel = "ui/menu_settings.json";
constexpr const char* kShopPanel = "ui/menu_shop.json";
constexpr const char* kHookCatalogue = "shop/hook_skins.json";
constexpr const char* kChainCatalogue = "shop/chain_skins.json";

// The match options, in the order Play examines them.
struct MatchOption {
  const char* toggle;
  bool time;
  float seconds;
  int kills;
};
constexpr MatchOption kMatchOptions[] = {
    {"Time120", true, 120, 0}, {"Time180", true, 180, 0}, {"Time300", true, 300, 0},
    {"Kill5", false, 0, 5},    {"Kill10", false, 0, 10},  {"Kill20", false, 0, 20},
};

// The shop button's two looks: owned, and worn.
constexpr const char* kOwnedLook = "frame";
constexpr const char* kEquippedLook = "frame_bold";

GameObject* FindBelow(GameObject& root, std::string_view name) {
  for (Transform* child : root.transform().children()) {
    if (child->gameObject().name == name) return &child->gameObject();
    if (GameObject* found = FindBelow(child->gameObject(), name)) return found;
  }
  return nullptr;
}

// A shop button template: the panel's button widget with the script of its
// kind, bound to its own children by name.
template <class Script>
Template ShopButtonTemplate(std::string name, Template widget) {
  return {name, [widget](Scene& scene) -> GameObject& {
            GameObject& o = widget.build(scene);
            auto& script = o.AddComponent<Script>();
            std::string missing;
            auto part = [&](const char* partName) {
              GameObject* p = FindBelow(o, partName);
              if (!p) missing += std::string(missing.empty() ? "" : ", ") + partName;
              return p;
            };
            if (GameObject* p = part("Icon")) script.Icon = p->GetComponent<Image>();
            if (GameObject* p = part("CostText")) script.CostText = p->GetComponent<Text>();
            if (GameObject* p = part("Name")) script.Name = p->GetComponent<Text>();
            if (GameObject* p = part("ActiveButtonObject")) script.ActiveButtonObject = p;
            if (GameObject* p = part("SkinButtonActive"))
              script.SkinButtonActive = p->GetComponent<Image>();
            script.ButtonClick = o.GetComponent<Button>();
            if (!script.ButtonClick) missing += std::string(missing.empty() ? "" : ", ") + "button";
            script.SkinButton = {kOwnedLook, kEquippedLook};
            if (!missing.empty())
              scene.engine().FailSetup(std::string("assets/") + kShopPanel +
                                       ": the shop button lacks " + missing);
            return o;
          }};
}

bool LoadCatalogues(Engine& engine, DataContainers& data) {
  Result<nlohmann::json> hooks = assets::LoadJson(kHookCatalogue);
  Result<nlohmann::json> chains = assets::LoadJson(kChainCatalogue);
  if (!hooks) return engine.FailSetup(hooks.error()), false;
  if (!chains) return engine.FailSetup(chains.error()), false;
  auto h = ParseHookCatalogue(*hooks, std::string("assets/") + kHookCatalogue, kHookSkinCount);
  if (!h) return engine.FailSetup(h.error()), false;
  auto c = ParseChainCatalogue(*chains, std::string("assets/") + kChainCatalogue, kChainSkinCount);
  if (!c) return engine.FailSetup(c.error()), false;
  data.DataShopHook = std::move(*h);
  data.DataShopChein = std::move(*c);
  return true;
}

// The shop panel and its button template; null when the file does not hold.
GameObject* LoadShop(Scene& scene, ControllerSpawnLevels& shop) {
  Engine& engine = scene.engine();
  Result<nlohmann::json> doc = assets::LoadJson(kShopPanel);
  const std::string source = std::string("assets/") + kShopPanel;
  if (!doc) return engine.FailSetup(doc.error()), nullptr;
  if (!doc->is_object() || !doc->contains("panel") || !doc->contains("button") || doc->size() != 2)
    return engine.FailSetup(source + ": expected an object of \"panel\" and \"button\""), nullptr;
  Result<GameObject*> panel = ui::BuildPanel(scene, (*doc)["panel"], nullptr, source);
  if (!panel) return engine.FailSetup(panel.error()), nullptr;
  Result<Template> widget = ui::PanelTemplate(engine, "SkinButton", (*doc)["button"], source);
  if (!widget) return engine.FailSetup(widget.error()), nullptr;
  shop.ButtonSpawnHook = ShopButtonTemplate<ButtonHookScript>("HookSkin", *widget);
  shop.ButtonSpawnChein = ShopButtonTemplate<ButtonCheinScript>("ChainSkin", *widget);
  return *panel;
}

void OnPress(Binder& b, const char* name, std::function<void()> action) {
  if (Button* button = b.Get<Button>(name)) button->AddListener(std::move(action));
}

// A toggle of a pair calls `apply` with the value it stands for when it
// comes on; turning off does nothing, its partner coming on says it all.
void OnSwitchOn(Toggle* t, std::function<void()> apply) {
  if (t)
    t->AddListener([apply = std::move(apply)](bool on) {
      if (on) apply();
    });
}

}  // namespace

void BuildMenuScene(Scene& scene) {
  AddServices(scene);
  Engine& engine = scene.engine();
  GameObject& camera = scene.CreateObject("Main Camera");
  camera.transform().SetPositionAndRotation({0, 10, -10}, Euler(45, 0, 0));

  // The controllers sit on objects of their own that are always active, so
  // each scene singleton finds itself at creation.
  auto& data = scene.CreateObject("DataContainers").AddComponent<DataContainers>();
  auto& json = scene.CreateObject("JsonBuilder").AddComponent<JsonBuilder>();
  auto& shop = scene.CreateObject("ControllerSpawnLevels").AddComponent<ControllerSpawnLevels>();
  auto& menu = scene.CreateObject("MenuController").AddComponent<MenuController>();
  GameObject& music = scene.CreateObject("MenuMusic");
  auto& musicSource = music.AddComponent<AudioSource>();
  musicSource.clip = MenuMusicClip();
  musicSource.loop = true;

  if (!LoadCatalogues(engine, data)) return;
  if (!ui::LoadPanelOrFail(scene, kMainPanel, nullptr)) return;
  if (!ui::LoadPanelOrFail(scene, kSettingsPanel, nullptr)) return;
  GameObject* shopPanel = LoadShop(scene, shop);
  if (!shopPanel) return;

  Binder b(scene, "assets/ui/menu_main.json, menu_settings.json, menu_shop.json");
  GameObject* container = b.Object("ContainerSetting");
  ToggleSettingController* options = nullptr;
  if (GameObject* holder = b.Object("AllToggles"))
    options = &holder->AddComponent<ToggleSettingController>();
  SettingController* settings = container ? &container->AddComponent<SettingController>() : nullptr;

  menu.SettingControllerToggle = options;
  b.BindFields(menu);
  menu.PlayRefusal = b.Get<Text>("PlayRefusal");
  if (options) b.BindFields(*options);
  if (settings) {
    settings->MenuSound = &musicSource;
    b.BindFields(*settings);
  }
  shop.Json = &json;
  b.BindFields(shop);
  for (const MatchOption& m : kMatchOptions) {
    if (Toggle* t = b.Get<Toggle>(m.toggle)) {
      auto& option = t->gameObject().AddComponent<ToggleScript>();
      option.Time = m.time;
      option.Kill = !m.time;
      option.Timer = m.seconds;
      option.KillCount = m.kills;
    }
  }

  OnPress(b, "RedAdd", [&menu] { menu.AddAndDeletRedBots(1); });
  OnPress(b, "RedRemove", [&menu] { menu.AddAndDeletRedBots(-1); });
  OnPress(b, "BlueAdd", [&menu] { menu.AddAndDeletBlueBots(1); });
  OnPress(b, "BlueRemove", [&menu] { menu.AddAndDeletBlueBots(-1); });
  OnPress(b, "VkGroup", [&menu] { menu.VkGroup(); });
  // Opening the shop shows what the balance affords now (the M key or a
  // reward may have changed it since the buttons were last refreshed).
  OnPress(b, "OpenShop", [shopPanel, &shop] {
    shopPanel->SetActive(true);
    shop.RefreshButtons();
  });
  OnPress(b, "ShopClose", [shopPanel] { shopPanel->SetActive(false); });
  // Back closes the shop, then takes the keyboard from the name field; on
  // the bare menu it quits.
  if (auto* back = scene.FindObjectOfType<AppController>(true)) {
    Ref<GameObject> shopRef(shopPanel);
    back->AddBackStep([shopRef] {
      GameObject* panel = shopRef.get();
      if (!panel || !panel->activeSelf()) return false;
      panel->SetActive(false);
      return true;
    });
    Ref<InputField> nameRef(b.Get<InputField>("Name"));
    back->AddBackStep([nameRef] {
      InputField* field = nameRef.get();
      if (!field || !field->focused()) return false;
      field->SetFocused(false);
      return true;
    });
  }
  if (settings) {
    OnSwitchOn(b.Get<Toggle>("SoundOn"), [settings] { settings->ActiveSound(1); });
    OnSwitchOn(b.Get<Toggle>("SoundOff"), [settings] { settings->ActiveSound(0); });
    OnSwitchOn(b.Get<Toggle>("JoystickAim"), [settings] { settings->ActiveJoystickSave(1); });
    OnSwitchOn(b.Get<Toggle>("JoystickButton"), [settings] { settings->ActiveJoystickSave(0); });
  }
  b.Finish(engine);
}

}  // namespace hl
