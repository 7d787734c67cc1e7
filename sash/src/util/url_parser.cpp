// The state machine of the WHATWG basic URL parser, without state overrides
// (Sash only parses whole addresses; it never edits one component).
#include <cstddef>

#include "sash/util/text.hpp"
#include "util/url_host.hpp"
#include "util/url_percent.hpp"
#include "util/url_record.hpp"

namespace sash {
namespace {

using url::EncodeSet;

// Lies outside 0 to 255, so no input byte, not even NUL, can be taken for the end.
constexpr int kEof = -1;

enum class State {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// These take an int so that kEof can be passed unchecked; it is neither letter nor digit.
bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

bool is_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_drive_letter(std::string_view s) { return is_drive_letter(s) && s[1] == ':'; }

// "C:" and "C:/x" qualify, but "C:x" does not: the two characters must make up the whole segment.
bool starts_with_drive_letter(std::string_view s) {
  return s.size() >= 2 && is_drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#');
}

// Only s is folded, so lower_text has to be lower case already.
bool equals_lower(std::string_view s, std::string_view lower_text) {
  if (s.size() != lower_text.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (lower(static_cast<unsigned char>(s[i])) != lower_text[i]) return false;
  return true;
}

// Dots may arrive escaped, and "%2e" must act like "." or it would slip past the segment handling
// in the path state.
bool is_single_dot(std::string_view s) { return s == "." || equals_lower(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || equals_lower(s, ".%2e") || equals_lower(s, "%2e.") ||
         equals_lower(s, "%2e%2e");
}

// Drops the last segment, except that a file URL keeps its drive letter:
// "file:///C:/.." stays "file:///C:/".
void shorten_path(UrlRecord& url) {
  // Only a drive letter that is the sole segment stays; with "C:" and "a" in the path, "a" is
  // still dropped.
  if (url.scheme == "file" && url.path.size() == 1 && is_normalized_drive_letter(url.path[0]))
    return;
  if (!url.path.empty()) url.path.pop_back();
}

// Leading and trailing C0 controls and spaces go, and tabs and newlines go
// everywhere: addresses pasted across lines still parse. Bytes that are not
// UTF-8 become U+FFFD first, as they would in a string-based API.
std::string preprocess(std::string_view raw) {
  const std::string text = utf8_lossy(raw);
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i)
    if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r') out += text[i];
  return out;
}

}  // namespace

// Fills one record in a single loop, storing path, query, fragment and credentials already
// percent-encoded. Errors return at once, so a half-filled record never gets out. base is only
// read, and may be null when the input has its own scheme.
Result<UrlRecord> UrlParser::run(std::string_view raw, const UrlRecord* base) {
  const std::string input = preprocess(raw);
  const auto n = static_cast<std::ptrdiff_t>(input.size());
  // Any index is allowed, so states can look ahead with at(p + 1) freely. The cast to unsigned
  // matters: a byte 0xFF held as a signed char would be -1 and look like kEof.
  const auto at = [&](std::ptrdiff_t i) -> int {
    return i >= 0 && i < n ? static_cast<unsigned char>(input[static_cast<std::size_t>(i)]) : kEof;
  };
  // Clamped to n because substr throws when it starts past the end; at kEof the result is an empty
  // view.
  const auto rest = [&](std::ptrdiff_t i) {
    return std::string_view(input).substr(static_cast<std::size_t>(i < n ? i : n));
  };

  UrlRecord url;
  State state = State::SchemeStart;
  // Text of the component being read. Host and Path append to what they find here, so a state must
  // leave it empty when it hands over; the one exception is a drive letter found in FileHost.
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;

  // The pointer moves one code unit per round; a state that wants to look at
  // the same unit again in another state steps it back first.
  for (std::ptrdiff_t p = 0;; ++p) {
    const int c = at(p);
    // Taken before the state runs. A state that sets url.scheme in this round must call
    // url.special() again, as Scheme and Relative do.
    const bool special = url.special();
    // Ends a host, port or path segment; special schemes treat "\" as "/".
    const bool component_end = c == kEof || c == '/' || c == '?' || c == '#' ||
                               (special && c == '\\');
    switch (state) {
      case State::SchemeStart:
        if (is_alpha(c)) {
          buffer += lower(c);
          state = State::Scheme;
        } else {
          state = State::NoScheme;
          --p;
        }
        break;

      case State::Scheme:
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer += lower(c);
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          // Tested ahead of the special schemes, because file URLs have states of their own for
          // drive letters and optional hosts.
          if (url.scheme == "file") {
            state = State::File;
          } else if (url.special() && base && base->scheme == url.scheme) {
            state = State::SpecialRelativeOrAuthority;
          } else if (url.special()) {
            state = State::SpecialAuthoritySlashes;
          } else if (at(p + 1) == '/') {
            state = State::PathOrAuthority;
            ++p;
          } else {
            // No slash after the colon, as in "mailto:x": the rest is one string, not a list of
            // segments.
            url.opaque_path = true;
            state = State::OpaquePath;
          }
        } else {
          // Not a scheme after all ("a/b:c"): read the whole input again as relative.
          buffer.clear();
          state = State::NoScheme;
          // The loop's ++p turns this into 0.
          p = -1;
        }
        break;

      case State::NoScheme:
        if (!base) return fail("relative URL without a base");
        // Such a base has no segments to resolve against, so only a new fragment can be applied.
        // Empty input fails here too, since kEof is not "#".
        if (base->opaque_path && c != '#')
          return fail("relative URL against a base with an opaque path");
        if (base->opaque_path) {
          url.scheme = base->scheme;
          url.opaque_path = true;
          url.opaque = base->opaque;
          url.query = base->query;
          // Present but empty, which keeps a bare "#" distinct from no fragment. Query and
          // Fragment dereference their optional, so each transition into them has to emplace it
          // first.
          url.fragment.emplace();
          state = State::Fragment;
        } else {
          state = base->scheme == "file" ? State::File : State::Relative;
          --p;
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::Relative;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::Relative:
        // base cannot be null here: both states that lead to this one have made sure of it. The
        // local special was computed while the scheme could still be empty, hence the fresh call
        // below.
        url.scheme = base->scheme;
        if (c == '/' || (url.special() && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          url.username = base->username;
          url.password = base->password;
          url.host = base->host;
          url.port = base->port;
          url.path = base->path;
          // Empty input stops after these copies, giving the base without its fragment.
          url.query = base->query;
          if (c == '?') {
            url.query.emplace();
            state = State::Query;
          } else if (c == '#') {
            url.fragment.emplace();
            state = State::Fragment;
          } else if (c != kEof) {
            url.query.reset();
            // The new text replaces the base's last segment: "x" against "/a/b" gives "/a/x".
            shorten_path(url);
            state = State::Path;
            --p;
          }
        }
        break;

      case State::RelativeSlash:
        if (special && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          // Path and query are not copied, because "/x" replaces both.
          url.username = base->username;
          url.password = base->password;
          url.host = base->host;
          url.port = base->port;
          state = State::Path;
          --p;
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(p + 1) == '/') ++p;
        else --p;
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      case State::Authority:
        if (c == '@') {
          // Only the last "@" ends the userinfo; earlier ones belong to it.
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          // The first ":" splits name from password and is dropped; later ones are encoded.
          // "u:p:q@" gives the username "u" and the password "p%3Aq".
          for (char b : buffer) {
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            url::append_encoded(password_token_seen ? url.password : url.username,
                                static_cast<unsigned char>(b), EncodeSet::Userinfo);
          }
          buffer.clear();
        } else if (component_end) {
          if (at_sign_seen && buffer.empty()) return fail("empty host");
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Host:
        // Colons within brackets belong to an IPv6 address, as in "[::1]:80".
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return fail("empty host");
          auto host = url::parse_host(buffer, !special);
          if (!host) return Error{host.error()};
          url.host = std::move(*host);
          buffer.clear();
          state = State::Port;
        } else if (component_end) {
          --p;
          if (special && buffer.empty()) return fail("empty host");
          auto host = url::parse_host(buffer, !special);
          if (!host) return Error{host.error()};
          url.host = std::move(*host);
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;

      case State::Port:
        if (is_digit(c)) {
          buffer += static_cast<char>(c);
        } else if (component_end) {
          if (!buffer.empty()) {
            // Leading zeros are allowed ("http://h:0080"), so the digit count
            // says nothing; stop counting once the value is out of range.
            std::uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              // Checking after each digit also prevents overflow: port never exceeds 65535 * 10 +
              // 9.
              if (port > 65535) return fail("port number out of range");
            }
            const auto value = static_cast<std::uint16_t>(port);
            if (default_port(url.scheme) == value) url.port.reset();
            else url.port = value;
            buffer.clear();
          }
          state = State::PathStart;
          --p;
        } else {
          return fail("invalid port number");
        }
        break;

      case State::File:
        // Needed when coming from NoScheme, where the scheme is still empty. The host is set to
        // empty rather than none.
        url.scheme = "file";
        url.host = "";
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base && base->scheme == "file") {
          url.host = base->host;
          url.path = base->path;
          url.query = base->query;
          if (c == '?') {
            url.query.emplace();
            state = State::Query;
          } else if (c == '#') {
            url.fragment.emplace();
            state = State::Fragment;
          } else if (c != kEof) {
            url.query.reset();
            // "C:/x" against a file base names a drive, not a path under the base.
            if (!starts_with_drive_letter(rest(p))) shorten_path(url);
            else url.path.clear();
            state = State::Path;
            --p;
          }
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          if (base && base->scheme == "file") {
            url.host = base->host;
            // "/x" against "file:///C:/y" stays on drive C:.
            if (!starts_with_drive_letter(rest(p)) && !base->path.empty() &&
                is_normalized_drive_letter(base->path[0]))
              url.path.push_back(base->path[0]);
          }
          state = State::Path;
          --p;
        }
        break;

      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          // The terminator is read again by the next state, which needs it to finish the drive
          // letter or start the path.
          --p;
          if (is_drive_letter(buffer)) {
            // "file://C:/x" is a drive letter, not a host; the path state
            // carries on with the letter still in the buffer.
            state = State::Path;
          } else if (buffer.empty()) {
            url.host = "";
            state = State::PathStart;
          } else {
            auto host = url::parse_host(buffer, false);
            if (!host) return Error{host.error()};
            url.host = *host == "localhost" ? "" : std::move(*host);
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::PathStart:
        if (special) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          url.query.emplace();
          state = State::Query;
        } else if (c == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        } else if (c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        }
        break;

      case State::Path:
        if (component_end) {
          const bool slash = c == '/' || (special && c == '\\');
          // The buffer is already encoded, but "%" is left alone by the encoder, so "%2e" can
          // still be recognised.
          if (is_double_dot(buffer)) {
            shorten_path(url);
            if (!slash) url.path.emplace_back();  // "/a/.." is "/", not ""
          } else if (is_single_dot(buffer)) {
            if (!slash) url.path.emplace_back();
          } else {
            if (url.scheme == "file" && url.path.empty() && is_drive_letter(buffer))
              buffer[1] = ':';  // "C|" is how old file URLs wrote "C:"
            // Empty segments are kept: "/a//b" gives "a", "" and "b", and "/a/" ends with "".
            url.path.push_back(std::move(buffer));
          }
          buffer.clear();
          if (c == '?') {
            url.query.emplace();
            state = State::Query;
          } else if (c == '#') {
            url.fragment.emplace();
            state = State::Fragment;
          }
        } else {
          // A "\" in a URL that is not special lands here as an ordinary character.
          url::append_encoded(buffer, static_cast<unsigned char>(c), EncodeSet::Path);
        }
        break;

      case State::OpaquePath:
        if (c == '?') {
          url.query.emplace();
          state = State::Query;
        } else if (c == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        } else if (c == ' ') {
          // A space right before "?" or "#" is encoded so that the path never
          // ends in a space that a later parse would trim away.
          const int next = at(p + 1);
          url.opaque += (next == '?' || next == '#') ? "%20" : " ";
        } else if (c != kEof) {
          url::append_encoded(url.opaque, static_cast<unsigned char>(c), EncodeSet::C0Control);
        }
        break;

      case State::Query:
        // A further "?" is plain data and is stored as it is.
        if (c == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        } else if (c != kEof) {
          url::append_encoded(*url.query, static_cast<unsigned char>(c),
                              special ? EncodeSet::SpecialQuery : EncodeSet::Query);
        }
        break;

      case State::Fragment:
        if (c != kEof) url::append_encoded(*url.fragment, static_cast<unsigned char>(c),
                                           EncodeSet::Fragment);
        break;
    }
    // Tested after the switch, so the current state sees kEof and can finish its component. If it
    // steps p back there, the loop goes on and the next state gets its own round at kEof.
    if (p >= n) break;
  }
  return url;
}

}  // namespace sash
