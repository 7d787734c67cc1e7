// The link opener's scope: which addresses and paths an entry admits, with
// which program, and how deny and allow lists combine.
#include <gtest/gtest.h>

#include "area_scope.hpp"
#include "sash/opener/scope.hpp"

namespace sash::opener {
namespace {

using Program = std::optional<std::string>;

// Copies the elements of a JSON list into the vector form that Scope holds.
std::vector<Json> values(const Json& list) { return {list.begin(), list.end()}; }

// A failed decode marks the test as failed and yields an empty scope, so the caller never
// dereferences a result that holds an error. The text after the expectation is only evaluated when
// it fails, which is why error() may stand there.
OpenerScope decoded(const Json& allow, const Json& deny = Json::array()) {
  auto scope = OpenerScope::decode(Scope{values(allow), values(deny)});
  EXPECT_TRUE(scope.ok()) << scope.error();
  return scope.ok() ? std::move(*scope) : OpenerScope{};
}

// Passes no command scopes, so the verdict comes from these two lists alone.
CallScope area_only(const Json& allow, const Json& deny = Json::array()) {
  return CallScope({}, std::make_shared<const OpenerScope>(decoded(allow, deny)));
}

// The scope this program ships with.
const Json default_urls = Json::parse(R"([{"url": "mailto:*"}, {"url": "tel:*"}, {"url": "http://*"},
                                          {"url": "https://*"}])");

TEST(OpenerScope, DefaultUrlsAdmitTheFourSchemesExactlyAsWritten) {
  const CallScope scope = area_only(default_urls);
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/path?q=1#f", true},
      {"http://example.com", true},
      {"mailto:someone@example.com", true},
      {"tel:+15551234", true},
      {"https://", true},
      {"mailto:", true},
      // Patterns are case-sensitive: a scheme in capitals is another text.
      {"HTTPS://example.com", false},
      {"Http://example.com", false},
      {"MAILTO:someone@example.com", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:/example.com", false},
      {" https://example.com", false},
      {"xhttps://example.com", false},
      {"", false},
  };
  // The address is added to the message because one loop serves all rows and the failing one could
  // not be told apart otherwise.
  for (const auto& c : cases) EXPECT_EQ(scope.allows_url(c.url, std::nullopt), c.allowed) << c.url;
}

// The default entries have no "app" key, which admits only calls that name no program. Program("")
// is a program with an empty name and not the same as std::nullopt, so it is refused as well.
TEST(OpenerScope, DefaultUrlsNeverAdmitANamedProgram) {
  const CallScope scope = area_only(default_urls);
  EXPECT_FALSE(scope.allows_url("https://example.com", Program("firefox")));
  EXPECT_FALSE(scope.allows_url("https://example.com", Program("")));
}

TEST(OpenerScope, PatternsOfEveryKindMatchTheWholeAddress) {
  const CallScope scope = area_only(Json::parse(R"([{"url": "https://?.example/*"},
                                                    {"url": "https://[abc]x.example/"},
                                                    {"url": "https://[!abc]y.example/"}])"));
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://a.example/", true},
      {"https://a.example/deep/path/with/slashes", true},  // "*" crosses "/"
      {"https://ab.example/", false},                       // "?" is one character
      {"https://.example/", false},
      {"https://bx.example/", true},
      {"https://dx.example/", false},
      {"https://bx.example/more", false},  // no wildcard: the whole text must match
      {"https://dy.example/", true},
      {"https://ay.example/", false},
      {"prefix https://a.example/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(scope.allows_url(c.url, std::nullopt), c.allowed) << c.url;
}

// A missing "app" and null act alike and admit only calls without a program. true admits calls
// with or without one, and false admits neither. A text admits exactly that program: the
// comparison minds case and does not reduce a path to its last part, so neither "Firefox" nor
// "/usr/bin/firefox" counts as "firefox".
TEST(OpenerScope, ProgramConditions) {
  const struct {
    const char* entry;
    Program program;
    bool allowed;
  } cases[] = {
      {R"({"url": "https://*"})", std::nullopt, true},
      {R"({"url": "https://*"})", "firefox", false},
      {R"({"url": "https://*", "app": null})", std::nullopt, true},
      {R"({"url": "https://*", "app": null})", "firefox", false},
      {R"({"url": "https://*", "app": true})", std::nullopt, true},
      {R"({"url": "https://*", "app": true})", "firefox", true},
      {R"({"url": "https://*", "app": false})", std::nullopt, false},
      {R"({"url": "https://*", "app": false})", "firefox", false},
      {R"({"url": "https://*", "app": "firefox"})", "firefox", true},
      {R"({"url": "https://*", "app": "firefox"})", std::nullopt, false},
      {R"({"url": "https://*", "app": "firefox"})", "Firefox", false},
      {R"({"url": "https://*", "app": "firefox"})", "/usr/bin/firefox", false},
      {R"({"url": "https://*", "app": "firefox"})", "", false},
  };
  for (const auto& c : cases) {
    // Each row gets a scope with its single entry as the allow list, so no other entry can account
    // for the verdict.
    const CallScope scope = area_only(Json::array({Json::parse(c.entry)}));
    EXPECT_EQ(scope.allows_url("https://example.com", c.program), c.allowed)
        << c.entry << " with " << c.program.value_or("(none)");
  }
}

TEST(OpenerScope, DenyEntriesWinOverAllowEntries) {
  const CallScope scope = area_only(default_urls, Json::parse(R"([{"url": "https://blocked.example/*"},
                                                                   {"url": "*", "app": "firefox"}])"));
  // Neither call names a program, so the deny entry for firefox does not apply to them although
  // its "*" matches both addresses. The second call is refused by the blocked.example entry alone,
  // against an allow entry that matches it.
  EXPECT_TRUE(scope.allows_url("https://fine.example/", std::nullopt));
  EXPECT_FALSE(scope.allows_url("https://blocked.example/x", std::nullopt));

  // A deny entry counts only when its program condition holds.
  const CallScope any_program = area_only(Json::parse(R"([{"url": "https://*", "app": true}])"),
                                          Json::parse(R"([{"url": "*", "app": "firefox"}])"));
  // The allow entry admits all three calls because its "app" is true. The verdicts differ only
  // through the deny entry, whose condition holds for firefox but not for chromium or for a call
  // without a program.
  EXPECT_TRUE(any_program.allows_url("https://fine.example/", Program("chromium")));
  EXPECT_TRUE(any_program.allows_url("https://fine.example/", std::nullopt));
  EXPECT_FALSE(any_program.allows_url("https://fine.example/", Program("firefox")));
}

TEST(OpenerScope, AddressEntriesAndPathEntriesNeverStandInForEachOther) {
  const CallScope urls = area_only(Json::parse(R"([{"url": "*"}])"));
  // The same text is put to both methods. Which entries are consulted depends on the method asked,
  // not on whether the text looks like an address or a path.
  EXPECT_TRUE(urls.allows_url("/home/me/file.txt", std::nullopt));
  EXPECT_FALSE(urls.allows_path("/home/me/file.txt", std::nullopt));

  const CallScope paths = area_only(Json::parse(R"([{"path": "*"}])"));
  EXPECT_TRUE(paths.allows_path("/home/me/file.txt", std::nullopt));
  EXPECT_FALSE(paths.allows_url("https://example.com", std::nullopt));

  // A path entry in the deny list does not block an address, and the reverse.
  const CallScope mixed = area_only(Json::parse(R"([{"url": "*"}, {"path": "*"}])"),
                                    Json::parse(R"([{"path": "*"}])"));
  EXPECT_TRUE(mixed.allows_url("https://example.com", std::nullopt));
  // "*" stands for paths in both lists here, and the deny list decides.
  EXPECT_FALSE(mixed.allows_path("/tmp/x", std::nullopt));
}

// In the path that climbs out, three ".." steps from /home/me/shared lead to the root, so what
// gets matched is /etc/passwd, which no entry covers. Compared as written, it would have fitted
// the first pattern.
TEST(OpenerScope, PathEntries) {
  const CallScope scope = area_only(Json::parse(R"([{"path": "/home/me/shared/*"},
                                                    {"path": "/opt/tool", "app": "editor"},
                                                    {"app": true}])"));
  EXPECT_TRUE(scope.allows_path("/home/me/shared/notes.txt", std::nullopt));
  EXPECT_TRUE(scope.allows_path("/home/me/shared/./notes.txt", std::nullopt));
  // ".." is resolved before matching, so "*" cannot be walked out of.
  EXPECT_FALSE(scope.allows_path("/home/me/shared/../../../etc/passwd", std::nullopt));
  EXPECT_FALSE(scope.allows_path("/home/me/other.txt", std::nullopt));
  // The entry has no wildcard and names a program, so the path and the program both have to agree;
  // the same path without a program is refused.
  EXPECT_TRUE(scope.allows_path("/opt/tool", Program("editor")));
  EXPECT_FALSE(scope.allows_path("/opt/tool", std::nullopt));
  // An entry that names no path admits none, whatever its program condition.
  EXPECT_FALSE(scope.allows_path("/anything", Program("x")));
}

// The command scope and the area scope each allow something the other does not, and both addresses
// pass: the allow lists add up. A deny entry in either one is meant to hold for the whole call.
TEST(OpenerScope, CommandScopesCountBeforeAndBesideTheAreaScope) {
  auto area = std::make_shared<const OpenerScope>(decoded(default_urls));
  std::vector<OpenerScope> grants;
  grants.push_back(decoded(Json::parse(R"([{"url": "ftp://*"}])"), Json::parse(R"([{"url": "https://no.example/*"}])")));
  const CallScope scope(std::move(grants), area);
  EXPECT_TRUE(scope.allows_url("ftp://files.example/", std::nullopt));
  EXPECT_TRUE(scope.allows_url("https://yes.example/", std::nullopt));
  EXPECT_FALSE(scope.allows_url("https://no.example/", std::nullopt));

  // Without an area scope only the command scopes speak; with neither, nothing is allowed.
  EXPECT_FALSE(CallScope({}, nullptr).allows_url("https://example.com", std::nullopt));
}

// The messages quote the entry as it is serialised, not as it was written: keys come out sorted
// and blanks are dropped, so {"url": "*", "app": 1} is reported as {"app":1,"url":"*"}.
TEST(OpenerScope, MalformedEntriesAreErrors) {
  const struct {
    const char* entry;
    const char* error;
  } cases[] = {
      {R"("https://*")", R"(invalid link opener scope entry "https://*": not an object)"},
      {R"({"url": 5})", R"(invalid link opener scope entry {"url":5}: "url" must be a pattern text)"},
      {R"({"path": ["a"]})", R"(invalid link opener scope entry {"path":["a"]}: "path" must be a pattern text)"},
      {R"({"url": "*", "app": 1})",
       R"(invalid link opener scope entry {"app":1,"url":"*"}: "app" must be null, true, false or a program name)"},
      {R"({"url": "*", "path": "*"})",
       R"(invalid link opener scope entry {"path":"*","url":"*"}: has both "url" and "path")"},
  };
  for (const auto& c : cases) {
    auto entry = decode_entry(Json::parse(c.entry));
    // An assertion that leaves the test, since error() is only meaningful once decoding has
    // failed.
    ASSERT_FALSE(entry.ok()) << c.entry;
    EXPECT_EQ(entry.error(), c.error);
  }
  // One bad value spoils the scope it is in, deny list included.
  auto scope = OpenerScope::decode(Scope{values(default_urls), {Json(5)}});
  // The allow list is the valid default one, so the error can only come from the number in the
  // deny list.
  ASSERT_FALSE(scope.ok());
  EXPECT_EQ(scope.error(), "invalid link opener scope entry 5: not an object");
}

// The address is repeated with its capitals as given, which shows the reader why a case-sensitive
// pattern missed it. The "with" part appears only when a program is named.
TEST(OpenerScope, Refusals) {
  EXPECT_EQ(url_refusal("HTTPS://example.com", std::nullopt), "Not allowed to open url HTTPS://example.com");
  EXPECT_EQ(url_refusal("https://example.com", Program("firefox")),
            "Not allowed to open url https://example.com with firefox");
  EXPECT_EQ(path_refusal("/tmp/x", std::nullopt), "Not allowed to open path /tmp/x");
  EXPECT_EQ(path_refusal("/tmp/x", Program("vi")), "Not allowed to open path /tmp/x with vi");
}

TEST(OpenerAreaScope, IsDecodedOnceAndSharedByEveryCall) {
  AclTables tables;
  tables.area_scopes.emplace("opener", Scope{values(default_urls), {}});
  const PermissionSet permissions(std::move(tables));
  AreaScope area;
  auto first = area.get(permissions);
  auto second = area.get(permissions);
  ASSERT_TRUE(first.ok() && second.ok());
  // Compares the pointers, not the contents: two separate decodes would give equal lists at
  // different addresses and fail here.
  EXPECT_EQ(first->get(), second->get());
  EXPECT_EQ((*first)->allow.size(), 4u);

  // No scope for the area: an empty one, which allows nothing.
  const PermissionSet bare{AclTables{}};
  // A fresh AreaScope, because the first one already holds the scope it decoded.
  AreaScope empty;
  auto none = empty.get(bare);
  ASSERT_TRUE(none.ok());
  // A missing area is a successful result with both lists empty, so callers need no separate case
  // for it.
  EXPECT_TRUE((*none)->allow.empty() && (*none)->deny.empty());
}

}  // namespace
}  // namespace sash::opener
