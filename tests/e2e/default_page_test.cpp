// The default local page at work in the real engine, at the private origin:
// the greeting form driven by real pointer and keys, the two logo links, and
// the page's look in both colour schemes, switched live through the desktop's
// settings portal, with pictures of both written for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "harness/display.hpp"
#include "harness/fake_settings_portal.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::default_page_test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;  // a json compared with a std::string prints both on failure

const std::string kPage = "sash://localhost/index.html";
const std::string kTail = "! You've been greeted from C++!";

// Shared by both tests' probes. Plugin scripts run before the page exists, so
// everything waits for the load event (the logos and the style sheet too).
// Every report carries the document's token: a reload or a navigation would
// show up as a new one.
const char* kProbeCommon = R"(
  const token = String(Math.random()).slice(2);
  const $ = (selector) => document.querySelector(selector);
  const parts = () => ({
    root: document.documentElement,
    'framework-link': document.querySelectorAll('.row a')[0],
    'framework-logo': $('.logo.framework'),
    'javascript-link': document.querySelectorAll('.row a')[1],
    'javascript-logo': $('.logo.vanilla'),
    input: $('#greet-input'),
    button: $('#greet-form button'),
  });
  const box = (el) => { const r = el.getBoundingClientRect(); return {left: r.left, top: r.top, width: r.width, height: r.height}; };
  // Until no transition runs: a value read mid-way would be an in-between colour.
  async function settled() {
    for (;;) {
      await new Promise((done) => requestAnimationFrame(done));
      void document.documentElement.offsetWidth;
      const running = document.getAnimations();
      if (!running.length) return;
      await Promise.allSettled(running.map((a) => a.finished));
    }
  }
  function snapshot() {
    const out = {token, href: location.href, dark: matchMedia('(prefers-color-scheme: dark)').matches, parts: {}};
    for (const [key, el] of Object.entries(parts())) {
      const s = getComputedStyle(el);
      out.parts[key] = {
        color: s.color, background: s.backgroundColor, border: s.borderTopColor, filter: s.filter,
        outline: s.outlineStyle, outlineWidth: s.outlineWidth,
        hover: el.matches(':hover'), active: el.matches(':active'), focus: el.matches(':focus'),
        focusVisible: el.matches(':focus-visible'),
      };
    }
    return out;
  }
  function layout() {
    const p = parts();
    const logo = (el) => {
      const s = getComputedStyle(el);
      return {width: parseFloat(s.width), height: parseFloat(s.height), natural: el.naturalWidth, box: box(el),
              padding: [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft]};
    };
    const root = getComputedStyle(document.documentElement);
    return {
      viewport: [innerWidth, innerHeight],
      paddingTop: parseFloat(getComputedStyle($('.container')).paddingTop),
      font: [root.fontSize, root.lineHeight, root.fontWeight],
      framework: logo(p['framework-logo']),
      javascript: logo(p['javascript-logo']),
      input: {...box(p.input), marginRight: getComputedStyle(p.input).marginRight},
      button: box(p.button),
    };
  }
)";

struct Point {
  int x, y;
};

Point centre(const json& box) {
  return {static_cast<int>(box["left"].get<double>() + box["width"].get<double>() / 2),
          static_cast<int>(box["top"].get<double>() + box["height"].get<double>() / 2)};
}

std::string probe(const PageServer& server, const std::string& body) {
  return server.report_function() + "\nif (location.protocol === 'sash:') {\n" + kProbeCommon + body + "\n}\n";
}


// How a paragraph holding only `text` serialises.
std::string as_markup(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

// The link opener's recorded hand-offs, once `count` of them are there.
std::string wait_for_opens(Process& shell, std::size_t count, std::chrono::milliseconds timeout = 60s) {
  std::string out;
  eventually([&] {
    out = shell.stdout_text();
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = out.find("open_url ", at)) != std::string::npos; at += 9) ++lines;
    return lines >= count;
  }, timeout);
  return out;
}

// ---------------------------------------------------------------------------
// The greeting form and the links

// Three calls under way at once, then one the bridge refuses (a field whose
// value is not text), then every later change of the paragraph reported.
const char* kGreetingProbe = R"(
  addEventListener('click', (event) => {
    const link = event.target.closest && event.target.closest('a');
    if (link) setTimeout(() => report('link', {token, href: location.href, prevented: event.defaultPrevented}));
  });
  addEventListener('load', async () => {
    await settled();
    const msg = $('#greet-msg'), input = $('#greet-input'), button = $('#greet-form button');
    input.addEventListener('input', () => report('field', input.value));
    report('ready', {token, href: location.href, text: msg.textContent, nodes: msg.childNodes.length,
                     api: typeof (window.__SASH__ && window.__SASH__.core.invoke), layout: layout()});

    const arrivals = [];
    let live = false, wake = null;
    new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes) arrivals.push(node.nodeType === Node.TEXT_NODE ? node.data : '<' + node.nodeName + '>');
      if (live) report('msg', {token, href: location.href, text: msg.textContent, elements: msg.childElementCount,
                               html: msg.innerHTML});
      if (wake) wake();
    }).observe(msg, {childList: true, characterData: true, subtree: true});
    const arrived = (n) => new Promise((done) => { wake = () => { if (arrivals.length >= n) done(); }; wake(); });

    for (const name of ['one', 'two', 'three']) { input.value = name; button.click(); }
    await arrived(3);
    report('several', {token, arrivals, text: msg.textContent});

    const before = msg.textContent;
    const refused = new Promise((done) => addEventListener('unhandledrejection', (e) => done(e.reason), {once: true}));
    Object.defineProperty(input, 'value', {configurable: true, get: () => 5});
    button.click();
    const reason = await refused;
    delete input.value;
    input.value = '';
    live = true;
    report('failure', {token, reason: String(reason), type: typeof reason, before, after: msg.textContent,
                       calls: arrivals.length});
  });
)";

TEST(DefaultPage, GreetsWhatTheFieldHoldsAndHandsTheLogoLinksToTheOpener) {
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  options.record_opens = true;
  options.probe_script = probe(server, kGreetingProbe);
  auto shell = start_shell(&display, options);

  auto ready = server.next_report("ready");
  ASSERT_TRUE(ready) << shell->stderr_text();
  const std::string token = (*ready)["token"];
  EXPECT_EQ((*ready)["href"], kPage);
  EXPECT_EQ((*ready)["api"], "function"s);
  // Nothing shows before the first reply.
  EXPECT_EQ((*ready)["text"], ""s);
  EXPECT_EQ((*ready)["nodes"], 0);

  // Each reply overwrites the paragraph as it arrives: the last to arrive stays.
  auto several = server.next_report("several");
  ASSERT_TRUE(several) << shell->stderr_text();
  std::vector<std::string> arrivals = (*several)["arrivals"];
  ASSERT_EQ(arrivals.size(), 3u) << several->dump();
  EXPECT_EQ((*several)["text"], arrivals.back());
  std::sort(arrivals.begin(), arrivals.end());
  EXPECT_EQ(arrivals, (std::vector<std::string>{"Hello, one" + kTail, "Hello, three" + kTail, "Hello, two" + kTail}));

  // A refused call is left unhandled, and the paragraph keeps what it had.
  auto failure = server.next_report("failure");
  ASSERT_TRUE(failure) << shell->stderr_text();
  EXPECT_EQ((*failure)["reason"],
            "invalid args `name` for command `greet`: invalid type: integer `5`, expected a borrowed string"s);
  EXPECT_EQ((*failure)["type"], "string"s);
  EXPECT_EQ((*failure)["after"], (*failure)["before"]);
  EXPECT_EQ((*failure)["calls"], 3);

  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window) << display.tool("xwininfo -root -tree");
  window->activate();
  const json& layout = (*ready)["layout"];
  const Point field = centre(layout["input"]), button = centre(layout["button"]);

  struct Submit {
    const char* how;
    std::function<void()> act;
    std::string text;
  };
  const Submit submits[] = {
      // The click comes once the field shows what was typed, as a person's
      // would: the engine queues keys and clicks apart, so a click sent with
      // the keys still in flight could reach the page before them.
      {"typed, then the button clicked", [&] { window->click(field.x, field.y); window->type("Ada");
                                               server.next_report_where("field", [](const json& v) { return v == "Ada"; });
                                               window->click(button.x, button.y); },
       "Hello, Ada" + kTail},
      {"Enter in the field", [&] { window->click(field.x, field.y); window->keys("ctrl+a"); window->type("Grace");
                                   window->keys("Return"); },
       "Hello, Grace" + kTail},
      {"an empty field", [&] { window->click(field.x, field.y); window->keys("ctrl+a BackSpace Return"); },
       "Hello, " + kTail},
      {"markup in the name", [&] { window->click(field.x, field.y); window->keys("ctrl+a");
                                   window->type("<b>Bo</b> & <i>Co</i>"); window->keys("Return"); },
       "Hello, <b>Bo</b> & <i>Co</i>" + kTail},
  };
  for (const auto& submit : submits) {
    SCOPED_TRACE(submit.how);
    submit.act();
    auto msg = server.next_report("msg");
    ASSERT_TRUE(msg) << shell->stderr_text();
    EXPECT_EQ((*msg)["text"], submit.text);
    // Shown as text, never parsed as markup.
    EXPECT_EQ((*msg)["elements"], 0);
    EXPECT_EQ((*msg)["html"], as_markup(submit.text));
    // The submit was cancelled: still the same document at the same address.
    EXPECT_EQ((*msg)["token"], token);
    EXPECT_EQ((*msg)["href"], kPage);
  }

  // Both logos go to the user's browser through the link opener; the page stays.
  const struct {
    const char* logo;
    std::string opened;
  } links[] = {{"framework", "open_url https://sash.example/\n"},
               {"javascript", "open_url https://developer.mozilla.org/en-US/docs/Web/JavaScript\n"}};
  std::string expected_opens;
  for (std::size_t i = 0; i < std::size(links); ++i) {
    SCOPED_TRACE(links[i].logo);
    const Point logo = centre(layout[links[i].logo]["box"]);
    window->click(logo.x, logo.y);
    auto link = server.next_report("link");
    ASSERT_TRUE(link) << shell->stderr_text();
    EXPECT_EQ((*link)["prevented"], true);
    EXPECT_EQ((*link)["token"], token);
    EXPECT_EQ((*link)["href"], kPage);
    expected_opens += links[i].opened;
    EXPECT_EQ(wait_for_opens(*shell, i + 1), expected_opens) << shell->stderr_text();
  }
  // One more greeting from the very same document proves it never went away.
  window->click(field.x, field.y);
  window->keys("ctrl+a");
  window->type("Ada");
  window->keys("Return");
  auto last = server.next_report("msg");
  ASSERT_TRUE(last) << shell->stderr_text();
  EXPECT_EQ((*last)["text"], "Hello, Ada" + kTail);
  EXPECT_EQ((*last)["token"], token);
  EXPECT_EQ(shell->stdout_text(), expected_opens);
}

// ---------------------------------------------------------------------------
// The look of the page in both colour schemes

// Each state the test brings about with the pointer, the keys or the desktop
// setting is reported once the page has settled into it.
const char* kSchemeProbe = R"(
  addEventListener('load', async () => {
    await settled();
    const p = parts();
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', async () => {
      await settled();
      report('scheme', snapshot());
    });
    for (const key of ['framework-logo', 'javascript-logo', 'button'])
      p[key].addEventListener('mouseenter', async () => { await settled(); report('hover', {target: key, ...snapshot()}); });
    p.button.addEventListener('mousedown', async () => { await settled(); report('press', snapshot()); });
    document.addEventListener('focusin', async (e) => {
      await settled();
      report('focus', {target: e.target.id || e.target.nodeName, ...snapshot()});
    });
    report('ready', {...snapshot(), layout: layout()});
  });
)";

struct Colour {
  double r = 0, g = 0, b = 0, a = 255;
};

Colour from_hex(const std::string& hex) {
  auto byte = [&](std::size_t at) { return static_cast<double>(std::stoi(hex.substr(at, 2), nullptr, 16)); };
  return {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 255};
}

// What `top` looks like painted over the opaque `below`.
Rgb over(const std::string& top, const std::string& below) {
  const Colour t = from_hex(top), u = from_hex(below);
  auto mix = [&](double x, double y) { return static_cast<int>(std::lround((x * t.a + y * (255 - t.a)) / 255)); };
  return {mix(t.r, u.r), mix(t.g, u.g), mix(t.b, u.b)};
}

// A computed colour ("rgb(r, g, b)" or "rgba(r, g, b, alpha)") against "#rrggbb" or
// "#rrggbbaa"; the engine writes alpha as a short decimal.
testing::AssertionResult same_colour(const json& computed, const std::string& hex) {
  static const std::regex form(R"(rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\))");
  const std::string text = computed.is_string() ? computed.get<std::string>() : computed.dump();
  std::smatch m;
  if (!std::regex_match(text, m, form)) return testing::AssertionFailure() << "not a colour: " << text;
  const Colour want = from_hex(hex);
  const double alpha = m[4].matched ? std::stod(m[4]) * 255 : 255;
  if (std::stoi(m[1]) != want.r || std::stoi(m[2]) != want.g || std::stoi(m[3]) != want.b ||
      std::abs(alpha - want.a) > 1.5)
    return testing::AssertionFailure() << text << " is not " << hex;
  return testing::AssertionSuccess();
}

// A logo's computed filter: its glow under the pointer, or none.
testing::AssertionResult glows(const json& filter, const std::string& hex) {
  static const std::regex form(R"(drop-shadow\((rgba?\([^)]*\)) 0px 0px 32px\))");
  const std::string text = filter.get<std::string>();
  std::smatch m;
  if (!std::regex_match(text, m, form)) return testing::AssertionFailure() << "not a 2em glow: " << text;
  return same_colour(m[1].str(), hex);
}

testing::AssertionResult near(const Rgb& seen, const Rgb& want) {
  if (std::abs(seen.r - want.r) <= 2 && std::abs(seen.g - want.g) <= 2 && std::abs(seen.b - want.b) <= 2)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "rgb(" << seen.r << ", " << seen.g << ", " << seen.b << ") is not rgb("
                                     << want.r << ", " << want.g << ", " << want.b << ")";
}

struct Scheme {
  const char* name;
  bool dark;
  std::uint32_t portal_value;  // org.freedesktop.appearance color-scheme
  std::string text, background, link, link_hover, field_text, field_background, pressed_background;
};

const Scheme kDark{"dark", true, 1, "#f6f6f6", "#2f2f2f", "#646cff", "#24c8db", "#ffffff", "#0f0f0f98", "#0f0f0f69"};
const Scheme kLight{"light", false, 2, "#0f0f0f", "#f6f6f6", "#646cff", "#535bf2", "#0f0f0f", "#ffffff", "#e8e8e8"};
const std::string kPressedBorder = "#396cd8", kFrameworkGlow = "#24c8db", kJavaScriptGlow = "#ffe21c";

// Beside the test program, for a person to look at after the run. Each
// picture is put there whole, so a reader never finds half of one.
void publish_picture(const std::filesystem::path& taken) {
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  const auto partial = folder / (taken.filename().string() + ".part-" + std::to_string(getpid()));
  std::filesystem::copy_file(taken, partial, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(partial, folder / taken.filename());
}

struct Look {
  PageServer& server;
  Process& shell;
  const WindowDriver& window;
  const json& layout;
  const std::string& token;
  const std::filesystem::path& scratch;

  std::function<bool(const json&)> in(const Scheme& scheme, const std::string& target = "") const {
    return [&scheme, target, this](const json& r) {
      return r["dark"] == scheme.dark && r["token"] == token && (target.empty() || r["target"] == target);
    };
  }

  // The colour table of the page at rest, its picture, then each state under
  // the pointer and the keys.
  void check(const Scheme& scheme, const json& rest) const {
    SCOPED_TRACE(scheme.name);
    const json& p = rest["parts"];
    EXPECT_EQ(rest["dark"], scheme.dark);
    EXPECT_EQ(rest["token"], token);
    EXPECT_TRUE(same_colour(p["root"]["color"], scheme.text));
    EXPECT_TRUE(same_colour(p["root"]["background"], scheme.background));
    for (const char* link : {"framework-link", "javascript-link"}) EXPECT_TRUE(same_colour(p[link]["color"], scheme.link));
    for (const char* field : {"input", "button"}) {
      EXPECT_TRUE(same_colour(p[field]["color"], scheme.field_text)) << field;
      EXPECT_TRUE(same_colour(p[field]["background"], scheme.field_background)) << field;
      EXPECT_TRUE(same_colour(p[field]["border"], "#00000000")) << field;
      EXPECT_EQ(p[field]["hover"], false) << field;
    }
    EXPECT_EQ(p["framework-logo"]["filter"], "none"s);
    EXPECT_EQ(p["javascript-logo"]["filter"], "none"s);
    check_picture(scheme);

    const auto framework_logo = centre(layout["framework"]["box"]), javascript_logo = centre(layout["javascript"]["box"]);
    const auto field = centre(layout["input"]), button = centre(layout["button"]);
    window.move_pointer(framework_logo.x, framework_logo.y);
    auto hover = server.next_report_where("hover", in(scheme, "framework-logo"));
    ASSERT_TRUE(hover) << shell.stderr_text();
    EXPECT_EQ((*hover)["parts"]["framework-link"]["hover"], true);
    EXPECT_TRUE(same_colour((*hover)["parts"]["framework-link"]["color"], scheme.link_hover));
    EXPECT_TRUE(glows((*hover)["parts"]["framework-logo"]["filter"], kFrameworkGlow));
    EXPECT_TRUE(same_colour((*hover)["parts"]["javascript-link"]["color"], scheme.link));

    window.move_pointer(javascript_logo.x, javascript_logo.y);
    hover = server.next_report_where("hover", in(scheme, "javascript-logo"));
    ASSERT_TRUE(hover) << shell.stderr_text();
    EXPECT_TRUE(same_colour((*hover)["parts"]["javascript-link"]["color"], scheme.link_hover));
    EXPECT_TRUE(glows((*hover)["parts"]["javascript-logo"]["filter"], kJavaScriptGlow));
    EXPECT_TRUE(same_colour((*hover)["parts"]["framework-link"]["color"], scheme.link));
    EXPECT_EQ((*hover)["parts"]["framework-logo"]["filter"], "none"s);

    window.move_pointer(button.x, button.y);
    hover = server.next_report_where("hover", in(scheme, "button"));
    ASSERT_TRUE(hover) << shell.stderr_text();
    EXPECT_TRUE(same_colour((*hover)["parts"]["button"]["border"], kPressedBorder));
    EXPECT_TRUE(same_colour((*hover)["parts"]["button"]["background"], scheme.field_background));

    window.press(button.x, button.y);
    auto press = server.next_report_where("press", in(scheme));
    window.release();
    ASSERT_TRUE(press) << shell.stderr_text();
    EXPECT_EQ((*press)["parts"]["button"]["active"], true);
    EXPECT_TRUE(same_colour((*press)["parts"]["button"]["border"], kPressedBorder));
    EXPECT_TRUE(same_colour((*press)["parts"]["button"]["background"], scheme.pressed_background));

    // No focus ring, whether focus came by the pointer or by the keyboard.
    window.click(field.x, field.y);
    auto focus = server.next_report_where("focus", in(scheme, "greet-input"));
    ASSERT_TRUE(focus) << shell.stderr_text();
    EXPECT_EQ((*focus)["parts"]["input"]["focusVisible"], true);
    EXPECT_EQ((*focus)["parts"]["input"]["outline"], "none"s);
    window.keys("Tab");
    focus = server.next_report_where("focus", [&](const json& r) {
      return in(scheme, "BUTTON")(r) && r["parts"]["button"]["focusVisible"] == true;
    });
    ASSERT_TRUE(focus) << shell.stderr_text();
    EXPECT_EQ((*focus)["parts"]["button"]["outline"], "none"s);
    window.pointer_away();
  }

  // The picture is taken again until the page shows the scheme (painting
  // follows the style change), within a generous bound.
  void check_picture(const Scheme& scheme) const {
    const auto png = scratch / (std::string("default-page-") + scheme.name + ".png");
    const json& input = layout["input"];
    const json& button = layout["button"];
    const Rgb page = over(scheme.background, "#000000"), field = over(scheme.field_background, scheme.background);
    const struct {
      const char* what;
      int x, y;
      Rgb want;
    } samples[] = {
        {"page, top left", 20, 20, page},
        {"page, bottom right", layout["viewport"][0].get<int>() - 20, layout["viewport"][1].get<int>() - 20, page},
        {"field", static_cast<int>(input["left"].get<double>() + input["width"].get<double>()) - 12,
         static_cast<int>(input["top"].get<double>()) + 5, field},
        {"button", centre(button).x, static_cast<int>(button["top"].get<double>()) + 4, field},
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
      const Picture picture = window.capture(png);
      bool all = true;
      for (const auto& s : samples) all = all && near(picture.at(s.x, s.y), s.want);
      if (all || std::chrono::steady_clock::now() >= deadline) {
        publish_picture(png);
        for (const auto& s : samples) EXPECT_TRUE(near(picture.at(s.x, s.y), s.want)) << s.what << " in " << png.filename();
        return;
      }
      std::this_thread::sleep_for(100ms);
    }
  }
};

TEST(DefaultPage, FollowsTheDesktopColourSchemeLiveInBothSchemes) {
  SessionBus bus;
  FakeSettingsPortal portal(bus.address(), kDark.portal_value);
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  options.probe_script = probe(server, kSchemeProbe);
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);

  // The scheme the desktop had at start-up, read before the page loaded.
  auto ready = server.next_report("ready");
  ASSERT_TRUE(ready) << shell->stderr_text();
  EXPECT_EQ(portal.calls(), std::vector<std::string>{"Read org.freedesktop.appearance color-scheme"});
  const std::string token = (*ready)["token"];
  EXPECT_EQ((*ready)["href"], kPage);

  const json& layout = (*ready)["layout"];
  EXPECT_EQ(layout["viewport"], json({1200, 800}));
  EXPECT_EQ(layout["font"], json({"16px", "24px", "400"}));
  EXPECT_NEAR(layout["paddingTop"].get<double>(), 80, 0.5);  // a tenth of the view's height
  for (const char* logo : {"framework", "javascript"}) {
    SCOPED_TRACE(logo);
    EXPECT_GT(layout[logo]["natural"].get<int>(), 0);  // served and decoded
    EXPECT_EQ(layout[logo]["height"], 96);
    EXPECT_EQ(layout[logo]["padding"], json({"24px", "24px", "24px", "24px"}));
  }
  EXPECT_NEAR(layout["framework"]["width"].get<double>(), 96.0 * 206 / 231, 0.5);
  EXPECT_EQ(layout["javascript"]["width"], 96);
  EXPECT_EQ(layout["input"]["marginRight"], "5px"s);
  const double field_right = layout["input"]["left"].get<double>() + layout["input"]["width"].get<double>();
  EXPECT_NEAR(layout["button"]["left"].get<double>() - field_right, 5, 0.5);
  // Both rows sit in the middle of the view.
  const json& framework_box = layout["framework"]["box"];
  const json& javascript_box = layout["javascript"]["box"];
  const double logos_middle = (framework_box["left"].get<double>() + javascript_box["left"].get<double>() +
                               javascript_box["width"].get<double>()) / 2;
  const double form_middle = (layout["input"]["left"].get<double>() + layout["button"]["left"].get<double>() +
                              layout["button"]["width"].get<double>()) / 2;
  EXPECT_NEAR(logos_middle, 600, 1);
  EXPECT_NEAR(form_middle, 600, 1);
  std::printf("layout: framework logo %.2f x %.0f px (+24 px padding), javascript logo %.0f x %.0f px, "
              "field to button %.2f px, content top %.1f px\n",
              layout["framework"]["width"].get<double>(), layout["framework"]["height"].get<double>(),
              layout["javascript"]["width"].get<double>(), layout["javascript"]["height"].get<double>(),
              layout["button"]["left"].get<double>() - field_right, layout["paddingTop"].get<double>());

  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window) << display.tool("xwininfo -root -tree");
  window->activate();
  TempDir pictures;
  const Look look{server, *shell, *window, layout, token, pictures.path()};
  look.check(kDark, *ready);
  if (HasFatalFailure()) return;

  // The desktop turns light while the page is shown: no reload, same document.
  portal.set_color_scheme(kLight.portal_value);
  auto light = server.next_report_where("scheme", look.in(kLight));
  ASSERT_TRUE(light) << shell->stderr_text();
  look.check(kLight, *light);
  if (HasFatalFailure()) return;

  // And back: the change is followed both ways.
  portal.set_color_scheme(kDark.portal_value);
  auto dark = server.next_report_where("scheme", look.in(kDark));
  ASSERT_TRUE(dark) << shell->stderr_text();
  EXPECT_TRUE(same_colour((*dark)["parts"]["root"]["background"], kDark.background));
  EXPECT_EQ(portal.calls().size(), 1u);  // the host listens for changes; it does not ask again
}

}  // namespace
}  // namespace e2e::default_page_test
