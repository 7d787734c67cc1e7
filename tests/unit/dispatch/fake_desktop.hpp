// What the resource, image and menu areas need of a desktop, without one: a
// resource table, and an image "decoder" that reads one made-up format
// ("IMG" then width and height bytes, then a grey level; nothing else), and
// a menu display.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sash/areas/image.hpp"
#include "sash/areas/menu_model.hpp"
#include "sash/areas/resource_table.hpp"
#include "sash/host/menu_display.hpp"

class GreyDecoder : public sash::ImageDecoder {
 public:
  sash::Result<sash::RgbaImage> decode(const sash::Bytes& encoded) const override {
    if (encoded.size() != 6 || encoded[0] != 'I' || encoded[1] != 'M' || encoded[2] != 'G')
      return sash::fail("unrecognised image format");
    const std::uint8_t grey = encoded[5];
    sash::Bytes rgba;
    for (int i = 0; i < encoded[3] * encoded[4]; ++i) rgba.insert(rgba.end(), {grey, grey, grey, 255});
    return sash::make_rgba_image(std::move(rgba), encoded[3], encoded[4]);
  }
};

// Menus shown nowhere: it records what the menu area asks, and lets a test
// click an item as the user would.
class FakeMenuDisplay : public sash::MenuDisplay {
 public:
  void on_activate(Activated activated) override { activated_ = std::move(activated); }
  sash::Result<void> set_window_menu(std::string_view window, std::shared_ptr<sash::menu::Node> menu) override {
    if (window != "main") return sash::fail("window " + std::string(window) + " not found");
    bars[std::string(window)] = std::move(menu);
    return {};
  }
  void set_app_menu(std::shared_ptr<sash::menu::Node> menu) override { app_menu = std::move(menu); }
  sash::Result<void> popup(std::string_view window, std::shared_ptr<sash::menu::Node> menu,
                           std::optional<sash::PopupPosition> at) override {
    if (window != "main") return sash::fail("window " + std::string(window) + " not found");
    popups.push_back({std::move(menu), at});
    return {};
  }
  void changed(const sash::menu::Node& node, Change change) override { changes.push_back({&node, change}); }
  void dropped(const sash::menu::Node& menu) override {
    dropped_ids.push_back(menu.id());
    std::erase_if(bars, [&](const auto& bar) { return bar.second.get() == &menu; });
    if (app_menu.get() == &menu) app_menu.reset();
  }
  void click(const std::shared_ptr<sash::menu::Node>& item) { activated_(item); }

  std::map<std::string, std::shared_ptr<sash::menu::Node>> bars;
  std::shared_ptr<sash::menu::Node> app_menu;
  struct Popup {
    std::shared_ptr<sash::menu::Node> menu;
    std::optional<sash::PopupPosition> at;
  };
  std::vector<Popup> popups;
  std::vector<std::pair<const sash::menu::Node*, Change>> changes;
  std::vector<std::string> dropped_ids;

 private:
  Activated activated_;
};

struct FakeDesktop {
  sash::ResourceTable resources;
  GreyDecoder decoder;
  FakeMenuDisplay menus;
};
