/*
 * Picks the client certificates that can be offered to a site, words the questions and refusals
 * around them, and remembers the answers. `usable_certificates` filters and sorts with the help of
 * `describe`, which also gives the text for one certificate. `CertificateChoices` keeps two maps:
 * the answer for each site, and the PINs for each pair of site and token. Both use the same site
 * text, so a caller must spell a site the same way in each call.
 */
#include "sash/browser/client_certificates.hpp"

#include "sash/browser/shown_text.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <tuple>

namespace sash {
namespace {

std::string day_of(std::int64_t seconds) {
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  using namespace std::chrono;
  // Days are counted in UTC. `floor` rounds down before 1970 too: -1 gives 31 December 1969, where
  // cutting toward zero would give 1 January 1970.
  const year_month_day day{floor<days>(sys_seconds{std::chrono::seconds{seconds}})};
  return std::to_string(static_cast<unsigned>(day.day())) + " " + months[static_cast<unsigned>(day.month()) - 1] +
         " " + std::to_string(static_cast<int>(day.year()));
}

bool offered(const ClientCertificate& c, std::int64_t now) {
  if (c.needs_password) return true;  // nothing is known of it until it is opened
  // Both ends of the validity period count as valid.
  return c.has_key && !c.authority && c.client_auth && !c.token_locked && c.not_before <= now && now <= c.not_after;
}

}  // namespace

// Returns positions in `all`, not copies, so they hold only as long as that vector keeps its
// order.
std::vector<std::size_t> usable_certificates(const std::vector<ClientCertificate>& all, std::int64_t now) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (offered(all[i], now)) places.push_back(i);
  auto key = [&all](std::size_t i) {
    // False sorts before true, so certificates on a token come first; then the shown name decides,
    // and the id settles equal names.
    return std::tuple(all[i].source != ClientCertificate::Source::token, describe(all[i]).name, all[i].id);
  };
  std::stable_sort(places.begin(), places.end(), [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return places;
}

std::string common_name(const std::string& distinguished_name) {
  // RFC 4514 form: attributes separated by unescaped commas.
  std::size_t start = 0;
  // Takes one attribute per round and stops at the first CN: `O=Example,CN=Doe\, Jane` gives `Doe,
  // Jane`. Without a CN the whole name comes back, so there is still something to show.
  while (start < distinguished_name.size()) {
    // A backslash skips the character after it, so an escaped comma does not end the part. A
    // backslash at the very end puts `end` one past the size; `substr` cuts that down and the
    // outer loop then stops.
    std::size_t end = start;
    while (end < distinguished_name.size() && distinguished_name[end] != ',') end += distinguished_name[end] == '\\' ? 2 : 1;
    std::string part = distinguished_name.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    if (part.rfind("CN=", 0) == 0) {
      std::string name;
      for (std::size_t i = 3; i < part.size(); ++i) {
        // Drops the backslash and keeps the character it protects.
        if (part[i] == '\\' && i + 1 < part.size()) ++i;
        name += part[i];
      }
      return name;
    }
    start = end + 1;
  }
  return distinguished_name;
}

CertificateLine describe(const ClientCertificate& c) {
  const std::string file_name = std::filesystem::path(c.id).filename().string();
  // Issuer, subject and dates are left out here, as they cannot be read before the file is opened.
  if (c.needs_password) return {file_name, shown("A certificate file protected by a password")};
  const std::string where = c.source == ClientCertificate::Source::token
                                ? fill_text(shown("on the token \u201c{token}\u201d"), {{"token", c.token}})
                                : fill_text(shown("in the file {file}"), {{"file", file_name}});
  return {common_name(c.subject),
          fill_text(shown("Issued by {issuer}, valid from {start} to {end}, {where} ({subject})"),
                    {{"issuer", common_name(c.issuer)}, {"start", day_of(c.not_before)}, {"end", day_of(c.not_after)},
                     {"where", where}, {"subject", c.subject}})};
}

// The port is part of the key, so `host:443` and `host:8443` keep separate answers.
std::string certificate_site(const std::string& host, unsigned port) { return host + ":" + std::to_string(port); }

void CertificateChoices::choose(const std::string& site, const std::string& certificate_id) {
  chosen_[site] = certificate_id;
}

// The stored `nullopt` is an answer in itself: `answer_for` gives `none_given` for it, but
// `never_asked` for a site with no entry.
void CertificateChoices::refuse(const std::string& site) { chosen_[site] = std::nullopt; }

// Returns nothing both for a refusal and for a site never asked about; `answer_for` tells them
// apart.
std::optional<std::string> CertificateChoices::chosen_for(const std::string& site) const {
  auto found = chosen_.find(site);
  if (found == chosen_.end()) return std::nullopt;
  return found->second;
}

CertificateChoices::Answer CertificateChoices::answer_for(const std::string& site) const {
  auto found = chosen_.find(site);
  if (found == chosen_.end()) return Answer::never_asked;
  return found->second ? Answer::given : Answer::none_given;
}

// Drops the PINs of every token used for the site along with the answer, so the next connection
// starts from `never_asked`.
void CertificateChoices::forget(const std::string& site) {
  chosen_.erase(site);
  std::erase_if(pins_, [&site](const auto& kept) { return kept.first.first == site; });
}

void CertificateChoices::keep_pin(const std::string& site, const std::string& token, const std::string& pin) {
  pins_[{site, token}] = pin;
}

// Gives the kept PIN only while the token reports no trouble. Otherwise the PIN is erased, so that
// repeating it unattended cannot use up the last tries and lock the token; later calls find
// nothing until `keep_pin` stores a new one.
std::optional<std::string> CertificateChoices::pin_for(const std::string& site, const std::string& token,
                                                       PinState state) {
  auto kept = pins_.find({site, token});
  if (kept == pins_.end()) return std::nullopt;
  if (state.wrong || state.few_tries || state.final_try) {
    pins_.erase(kept);
    return std::nullopt;
  }
  return kept->second;
}

std::string token_name(const std::string& description) {
  // Without that marker `find` gives `npos` and the whole description is kept. `Card A (pkcs11:x)`
  // becomes `Card A`; a text of spaces alone becomes empty.
  std::string name = description.substr(0, description.find(" (pkcs11:"));
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  name.erase(0, first);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

SecretQuestion pin_question(const std::string& token, const std::string& host, PinState state) {
  const TextValues values{{"token", token}, {"host", host}};
  SecretQuestion question{fill_text(shown("PIN for {token}"), values),
                          fill_text(shown("Enter the PIN of the token \u201c{token}\u201d to identify yourself to {host}."),
                                    values),
                          {}};
  if (state.wrong) question.warning = shown("The PIN was wrong. Try again.");
  // The last try outranks the few tries, so only one of the two is shown. Either follows the wrong
  // PIN text after a space, or stands alone when that text is absent.
  if (state.final_try) {
    question.warning += std::string(question.warning.empty() ? "" : " ") +
                        shown("This is the last try: a wrong PIN locks the token.");
  } else if (state.few_tries) {
    question.warning += std::string(question.warning.empty() ? "" : " ") +
                        shown("Only a few tries are left before the token locks.");
  }
  return question;
}

// The warning stays empty on the first attempt.
SecretQuestion password_question(const std::string& file_name, const std::string& host, bool wrong) {
  const TextValues values{{"file", file_name}, {"host", host}};
  return {fill_text(shown("Password for {file}"), values),
          fill_text(shown("Enter the password of the certificate file \u201c{file}\u201d to identify yourself to {host}."),
                    values),
          wrong ? shown("The password was wrong. Try again.") : ""};
}

// The folder is named only when there is nothing to choose from.
ChoiceWords choice_words(const std::string& host, bool any_usable, const std::string& folder) {
  const TextValues values{{"host", host}, {"folder", folder}};
  if (!any_usable)
    return {fill_text(shown("Certificate for {host}"), values),
            fill_text(shown("{host} asks for a certificate to identify you, and you have none it could be given. "
                            "Insert your smartcard, or put your certificate file in {folder}, then try again."),
                      values)};
  return {fill_text(shown("Certificate for {host}"), values),
          fill_text(shown("{host} asks for a certificate to identify you. Choose the one to give it; "
                          "it is given to {host} alone, until the program is closed."),
                    values)};
}

// Tells a certificate that was turned down from none being sent, since the user needs different
// advice in each case.
RefusalWords certificate_refusal_words(const std::string& host, bool one_was_sent) {
  const TextValues values{{"host", host}};
  if (one_was_sent)
    return {shown("The server refused your certificate"),
            {fill_text(shown("{host} did not accept the certificate you chose."), values),
             fill_text(shown("Ask the administrator who runs {host} which certificate it accepts, then try again."),
                       values)}};
  return {shown("The server requires a certificate"),
          {fill_text(shown("{host} lets in only those who identify themselves with a certificate, and none was given."),
                     values),
           fill_text(shown("Ask the administrator who runs {host} for a certificate or a smartcard, then try again."),
                     values)}};
}

}  // namespace sash
