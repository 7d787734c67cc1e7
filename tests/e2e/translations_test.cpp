// The program's own texts follow the user's locale, as the engine's do; what
// pages receive from the bridge never changes with it.
#include <gtest/gtest.h>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::translations_test {
namespace {

using namespace std::chrono_literals;

// A locale made for the test where the system has none installed: glibc
// reads compiled locales from LOCPATH.
std::filesystem::path make_locale(const TempDir& folder, const std::string& name) {
  const std::string source = name.substr(0, name.find('.'));
  Process localedef({LOCALEDEF_PATH, "-i", source, "-f", "UTF-8", (folder.path() / name).string()});
  const auto status = localedef.wait(120s);
  if (!status || *status > 1) throw std::runtime_error("localedef failed: " + localedef.stderr_text());
  return folder.path();
}

// A run of the program with `locale` alone set, on a desktop of its own
// whose widgets are read through the accessibility bus.
struct LocaleRun {
  explicit LocaleRun(bool with_window_manager = false) : display(with_window_manager) {}

  void start(const std::string& locale) {
    ShellOptions options{server.url("/vornaset"), profile.path()};
    options.session_bus = bus.address();
    options.env = {{"LANG", locale}, {"LC_ALL", ""}, {"LANGUAGE", ""}, {"LC_MESSAGES", ""},
                   {"LOCPATH", make_locale(locales, locale).string()}};
    shell = start_shell(&display, options);
    tree = std::make_unique<AccessibleTree>(bus, shell->pid());
  }

  Display display;
  SessionBus bus;
  AccessibilityBus accessibility{bus};
  TempDir locales, profile;
  PageServer server;
  std::unique_ptr<Process> shell;
  std::unique_ptr<AccessibleTree> tree;
};

struct Language {
  const char* locale;
  const char* heading;  // of the load-failure page
  const char* button;
};

class InLanguage : public testing::TestWithParam<Language> {};

TEST_P(InLanguage, TheLoadFailurePageSpeaksItAndTheBridgesTextsDoNot) {
  const Language& language = GetParam();
  LocaleRun run;
  std::string dead;
  {
    PageServer gone;  // a site that stopped: its port no longer answers
    dead = gone.url("/gone");
  }
  // Calls that fail, reported; then the window goes to another site that does not answer.
  run.server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const call = (...args) => window.__SASH__.core.invoke(...args).then(v => 'ok: ' + v, e => String(e));
    Promise.all([call('no_such_command'), call('greet', {}), call('plugin:window|title'), call('greet', {name: 'Ada'})])
      .then(r => report('texts', r)).then(() => { location.href = ')" + dead + R"('; });
  </script>)");
  run.start(language.locale);

  auto texts = run.server.next_report("texts");
  ASSERT_TRUE(texts) << run.shell->stderr_text();
  EXPECT_EQ(*texts, json::array({"Command no_such_command not found",
                                 "invalid args `name` for command `greet`: command greet missing required key name",
                                 "Command plugin:window|title not allowed by ACL",
                                 "ok: Hello, Ada! You've been greeted from C++!"}));
  ASSERT_TRUE(eventually([&] { return run.tree->shows("label", language.heading); }, 30s))
      << "labels: " << testing::PrintToString(run.tree->names("label")) << run.shell->stderr_text();
  EXPECT_TRUE(run.tree->shows("push button", language.button));
  // Standard error is the system's own too.
  EXPECT_NE(run.shell->stderr_text().find("[sash] could not load "), std::string::npos) << run.shell->stderr_text();
}

// The question before leaving typed text, in German, answered as a screen
// reader user would: by the button's translated name.
TEST(GermanLocale, TheCloseQuestionAsksInGermanAndBleibenKeepsThePage) {
  LocaleRun run(/*with_window_manager=*/true);
  park_pointer(run.display);
  run.server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(
    <textarea id="note" style="position:fixed;left:0;top:0;width:100%;height:100%"></textarea>
    <script>
      const note = document.getElementById('note');
      note.addEventListener('focus', () => report('focused', true));
      note.addEventListener('input', () => report('typed', note.value));
      addEventListener('beforeunload', (e) => { if (note.value) { e.preventDefault(); e.returnValue = ''; } });
      report('loaded', true);
    </script>)");
  run.start("de_DE.UTF-8");
  ASSERT_TRUE(run.server.next_report("loaded")) << run.shell->stderr_text();
  auto window = WindowDriver::find(run.display, "Vornaset");
  ASSERT_TRUE(window);
  window->activate();
  window->click(300, 200);
  ASSERT_TRUE(run.server.next_report("focused")) << run.shell->stderr_text();
  window->type("Entwurf");
  ASSERT_TRUE(run.server.next_report("typed")) << run.shell->stderr_text();

  run.display.tool("wmctrl -c Vornaset");
  ASSERT_TRUE(WindowDriver::find(run.display, "Seite verlassen?")) << run.shell->stderr_text();
  ASSERT_TRUE(eventually([&] { return run.tree->shows("label", "Diese Seite verlassen?"); }, 30s))
      << "labels: " << testing::PrintToString(run.tree->names("label"));
  EXPECT_TRUE(run.tree->shows("label", "Laut der Seite werden Ihre Änderungen womöglich nicht gespeichert."));
  EXPECT_TRUE(run.tree->shows("push button", "Verlassen"));
  ASSERT_TRUE(run.tree->press("Bleiben"));
  EXPECT_TRUE(eventually([&] { return !find_window(run.display, "Seite verlassen?"); }));
  EXPECT_TRUE(run.shell->running()) << run.shell->stderr_text();
}

// A permission question in German, refused by its translated button; the
// page hears the refusal as in any language.
TEST(GermanLocale, APermissionQuestionAsksInGermanAndAblehnenRefuses) {
  LocaleRun run(/*with_window_manager=*/true);
  run.server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    navigator.geolocation.getCurrentPosition(() => report('located', 'position'), e => report('located', e.code));
  </script>)");
  run.start("de_DE.UTF-8");
  ASSERT_TRUE(eventually([&] { return find_window(run.display, "Berechtigungsanfrage").has_value(); }))
      << run.shell->stderr_text();
  const std::string question = "Darf " + run.server.origin() + " Ihren Standort erfahren?";
  ASSERT_TRUE(eventually([&] { return run.tree->shows("label", question); }, 30s))
      << "labels: " << testing::PrintToString(run.tree->names("label"));
  EXPECT_TRUE(run.tree->shows("label", "Ihre Antwort wird für diese Website gespeichert."));
  EXPECT_TRUE(run.tree->shows("push button", "Erlauben"));
  ASSERT_TRUE(run.tree->press("Ablehnen"));
  auto located = run.server.next_report("located");
  ASSERT_TRUE(located) << run.shell->stderr_text();
  EXPECT_EQ(*located, 1);  // PERMISSION_DENIED
}

INSTANTIATE_TEST_SUITE_P(Locales, InLanguage,
                         testing::Values(Language{"de_DE.UTF-8", "Der Server antwortet nicht", "Erneut versuchen"},
                                         Language{"C.UTF-8", "The server is not answering", "Try Again"}),
                         [](const auto& info) { return std::string(info.param.locale[0] == 'C' ? "C" : "German"); });

}  // namespace
}  // namespace e2e::translations_test
