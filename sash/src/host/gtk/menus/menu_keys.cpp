/*
 * Turns the key name and modifier flags of a menu accelerator into the key value and mask GTK
 * takes. Letters, digits and function keys are computed from the name, and other names are looked
 * up in a table. A key that is unknown, or that GTK refuses with these modifiers, gives an empty
 * result whose key is 0.
 */
#include "menus/menu_keys.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace sash::gtk {
namespace {

// Names match exactly, case included. The array size has to grow with the table, or a new row does
// not compile.
constexpr std::array<std::pair<std::string_view, guint>, 27> kNamedKeys = {{
    {"Space", GDK_KEY_space}, {"Tab", GDK_KEY_Tab}, {"Enter", GDK_KEY_Return}, {"Escape", GDK_KEY_Escape},
    {"Backspace", GDK_KEY_BackSpace}, {"Delete", GDK_KEY_Delete}, {"Insert", GDK_KEY_Insert},
    {"Home", GDK_KEY_Home}, {"End", GDK_KEY_End}, {"PageUp", GDK_KEY_Page_Up}, {"PageDown", GDK_KEY_Page_Down},
    {"Up", GDK_KEY_Up}, {"Down", GDK_KEY_Down}, {"Left", GDK_KEY_Left}, {"Right", GDK_KEY_Right},
    {"Plus", GDK_KEY_plus}, {"Minus", GDK_KEY_minus}, {"Equal", GDK_KEY_equal}, {"Comma", GDK_KEY_comma},
    {"Period", GDK_KEY_period}, {"Slash", GDK_KEY_slash}, {"Backslash", GDK_KEY_backslash},
    {"Semicolon", GDK_KEY_semicolon}, {"Quote", GDK_KEY_apostrophe}, {"Backquote", GDK_KEY_grave},
    {"BracketLeft", GDK_KEY_bracketleft}, {"BracketRight", GDK_KEY_bracketright},
}};

guint key_of(const std::string& name) {
  // "C" gives GDK_KEY_a + 2, which is GDK_KEY_c: the lower-case key value, with Shift carried only
  // in the modifiers.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return GDK_KEY_a + static_cast<guint>(name[0] - 'A');
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return GDK_KEY_0 + static_cast<guint>(name[0] - '0');
  // "F5" gives GDK_KEY_F1 + 4, which is GDK_KEY_F5. A lone "F" was taken as a letter above, and
  // "F0" or "F05" fails the test on the second character.
  if (name.size() >= 2 && name[0] == 'F' && name[1] != '0' && name.find_first_not_of("0123456789", 1) == std::string::npos)
    return GDK_KEY_F1 + static_cast<guint>(std::stoi(name.substr(1)) - 1);
  for (const auto& [known, key] : kNamedKeys)
    if (known == name) return key;
  return 0;
}

}  // namespace

GtkAccelerator gtk_accelerator(const menu::Accelerator& accelerator) {
  int modifiers = 0;
  if (accelerator.control) modifiers |= GDK_CONTROL_MASK;
  if (accelerator.shift) modifiers |= GDK_SHIFT_MASK;
  if (accelerator.alt) modifiers |= GDK_MOD1_MASK;
  if (accelerator.super) modifiers |= GDK_SUPER_MASK;
  const GtkAccelerator result{key_of(accelerator.key), static_cast<GdkModifierType>(modifiers)};
  if (!result.key || !gtk_accelerator_valid(result.key, result.modifiers)) return {};
  return result;
}

}  // namespace sash::gtk
