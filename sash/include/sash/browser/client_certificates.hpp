// What a browser decides when a server asks who the user is by certificate:
// which of the user's certificates (on smartcards and other PKCS#11 tokens,
// or in files) may be offered, how each is described, which one a site was
// given for the run, and the words of the questions and of a refusal. The
// host reads the certificates and shows the questions; it sends a
// certificate only for the site the user chose it for.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sash {

// One certificate the user holds, as the host read it.
struct ClientCertificate {
  enum class Source { token, file };
  Source source = Source::file;
  std::string id;                  // how the host finds it again: a PKCS#11 URI, a file's path
  std::string subject, issuer;     // distinguished names as the certificate spells them
  std::int64_t not_before = 0, not_after = 0;  // seconds since 1970, UTC
  bool has_key = false;            // a private key goes with it (on a token, one with the same id)
  bool authority = false;          // it certifies others: never a person's
  bool client_auth = true;         // its extended key usage, when it has one, allows client authentication
  std::string token;               // the token's label, for a token's certificate
  bool token_locked = false;       // the token's PIN is locked: its keys cannot be used
  bool needs_password = false;     // a file whose contents are read only with its password
};

// The places in `all` of the certificates worth offering at `now`, tokens
// first, then by name. A file that needs its password is offered by its name
// alone (its contents are read once the user chose it and gave the password).
std::vector<std::size_t> usable_certificates(const std::vector<ClientCertificate>& all, std::int64_t now);

// How a certificate reads in the list: its name (the subject's common name,
// or the file's name), and a line with the issuer, validity and where it is.
struct CertificateLine {
  std::string name, detail;
};
CertificateLine describe(const ClientCertificate& certificate);

// "CN=Ada Lovelace,O=Example" -> "Ada Lovelace"; the whole name when it has no common name.
// The token's name in the engine's PIN question, " Ada's card (pkcs11:...)" -> "Ada's card".
std::string token_name(const std::string& description);
std::string common_name(const std::string& distinguished_name);

// The site a choice is kept for: host and port, as the server's address names them.
std::string certificate_site(const std::string& host, unsigned port);

// What the token (or the engine, from it) reports about its PIN.
struct PinState {
  bool wrong = false;       // the last PIN given was refused
  bool few_tries = false;   // CKF_USER_PIN_COUNT_LOW
  bool final_try = false;   // CKF_USER_PIN_FINAL_TRY
};
// What the user answered each site that asked, for this run only: nothing
// is kept on disk, and a certificate goes only to the site it was chosen
// for. A refusal is not kept as an answer: the site's next question is asked.
class CertificateChoices {
 public:
  enum class Answer { never_asked, none_given, given };
  void choose(const std::string& site, const std::string& certificate_id);
  void refuse(const std::string& site);
  // The certificate to give the site again without asking.
  std::optional<std::string> chosen_for(const std::string& site) const;
  Answer answer_for(const std::string& site) const;
  // The server refused what it was given: its next question is asked again.
  void forget(const std::string& site);

  // The engine asks a token's PIN again for each new connection to the site.
  // The PIN the user gave is given again for that site and token alone, for
  // the run, and only while the token reports nothing wrong: a PIN refused,
  // or a token down to its last tries, is the user's to answer.
  void keep_pin(const std::string& site, const std::string& token, const std::string& pin);
  std::optional<std::string> pin_for(const std::string& site, const std::string& token, PinState state);

 private:
  std::map<std::string, std::optional<std::string>> chosen_;  // nothing: refused
  std::map<std::pair<std::string, std::string>, std::string> pins_;  // (site, token) -> PIN
};

// The question for a token's PIN or a file's password.
struct SecretQuestion {
  std::string title, text;
  std::string warning;  // the last answer was wrong, or few tries are left; empty when neither
};

SecretQuestion pin_question(const std::string& token, const std::string& host, PinState state);
SecretQuestion password_question(const std::string& file_name, const std::string& host, bool wrong);

// The words of the certificate question.
struct ChoiceWords {
  std::string title, text;
};
ChoiceWords choice_words(const std::string& host, bool any_usable, const std::string& folder);

// The page shown when a server that asked for a certificate ended the
// connection: it got none (`one_was_sent` false), or refused the one it got.
struct RefusalWords {
  std::string heading;
  std::vector<std::string> paragraphs;
};
RefusalWords certificate_refusal_words(const std::string& host, bool one_was_sent);

}  // namespace sash
