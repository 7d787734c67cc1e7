// Which of the user's certificates a server's question is answered with, and in which words.
#include <gtest/gtest.h>

#include "sash/browser/client_certificates.hpp"

namespace {

using sash::ClientCertificate;

// Times are in seconds since 1970, and this moment falls on 15 January 2027. Passing it in keeps
// the results independent of the clock.
constexpr std::int64_t kNow = 1'800'000'000, kDay = 86'400;

// A certificate that passes the filter at kNow, being valid from one day before to one day after.
// Tests change single fields from here, so a different result comes from that change.
ClientCertificate person(std::string id, std::string subject) {
  ClientCertificate c;
  c.id = std::move(id);
  c.subject = std::move(subject);
  c.issuer = "CN=Staff CA,O=Example";
  c.not_before = kNow - kDay;
  c.not_after = kNow + kDay;
  c.has_key = true;
  return c;
}

// Each row starts from a fresh usable certificate and applies one change. The validity rows miss
// by a single second on either side of kNow. The last row resets the fields and sets just the path
// and needs_password: such a file is offered although nothing about its contents is known yet.
TEST(ClientCertificates, OnlyAPersonsCertificateWithItsKeyWithinItsValidityIsOffered) {
  struct Case {
    const char* what;
    void (*change)(ClientCertificate&);
    bool offered;
  };
  const Case cases[] = {
      {"a person's, with its key", [](ClientCertificate&) {}, true},
      {"without a key", [](ClientCertificate& c) { c.has_key = false; }, false},
      {"an authority's", [](ClientCertificate& c) { c.authority = true; }, false},
      {"for servers only", [](ClientCertificate& c) { c.client_auth = false; }, false},
      {"expired", [](ClientCertificate& c) { c.not_after = kNow - 1; }, false},
      {"not yet valid", [](ClientCertificate& c) { c.not_before = kNow + 1; }, false},
      {"on a locked token", [](ClientCertificate& c) { c.token_locked = true; }, false},
      {"a file that needs its password", [](ClientCertificate& c) { c = {}; c.id = "/c/ada.p12"; c.needs_password = true; }, true},
  };
  for (const auto& test : cases) {
    auto c = person("/c/ada.pem", "CN=Ada");
    test.change(c);
    EXPECT_EQ(sash::usable_certificates({c}, kNow).size(), test.offered ? 1u : 0u) << test.what;
  }
}

TEST(ClientCertificates, TokensComeFirstThenByName) {
  auto file_b = person("/c/b.pem", "CN=Bea"), file_a = person("/c/a.pem", "CN=Abe");
  auto token = person("pkcs11:id=%01", "CN=Zoe");
  token.source = ClientCertificate::Source::token;
  token.token = "Zoe's card";
  // The result holds positions in the list passed in, not certificates. The token at 1 comes first
  // although Zoe sorts last, followed by Abe at 2 and Bea at 0.
  EXPECT_EQ(sash::usable_certificates({file_b, token, file_a}, kNow), (std::vector<std::size_t>{1, 2, 0}));
}

TEST(ClientCertificates, ALineNamesTheSubjectIssuerValidityAndWhereItIs) {
  // The escaped comma belongs to the name and does not end it, and the backslash is dropped. A
  // subject without a CN part is returned whole.
  EXPECT_EQ(sash::common_name("CN=Ada\\, Countess,O=Example"), "Ada, Countess");
  EXPECT_EQ(sash::common_name("O=Example,OU=Staff"), "O=Example,OU=Staff");
  auto c = person("pkcs11:id=%01", "O=Example,CN=Ada Lovelace");
  c.source = ClientCertificate::Source::token;
  c.token = "Ada's card";
  c.not_before = 1'798'761'600;  // 2027-01-01
  c.not_after = 1'830'297'600;   // 2028-01-01
  const auto line = sash::describe(c);
  EXPECT_EQ(line.name, "Ada Lovelace");
  EXPECT_EQ(line.detail,
            "Issued by Staff CA, valid from 1 January 2027 to 1 January 2028, on the token \u201cAda's card\u201d "
            "(O=Example,CN=Ada Lovelace)");
  // Nothing can be read from this file before its password is given, so the line falls back to the
  // last part of its path.
  ClientCertificate locked_file;
  locked_file.id = "/home/ada/.config/app/client-certificates/ada.p12";
  locked_file.needs_password = true;
  EXPECT_EQ(sash::describe(locked_file).name, "ada.p12");
}

// Answers are kept by host and port together, so the same host on port 8443 counts as another
// site. A refusal is remembered as none_given but yields no certificate, which lets a caller tell
// it from a site that was never asked. Forgetting a site brings it back to never_asked.
TEST(ClientCertificates, AChoiceIsKeptForItsSiteAloneARefusalIsAskedAgain) {
  using Answer = sash::CertificateChoices::Answer;
  sash::CertificateChoices choices;
  const auto site = sash::certificate_site("app.example.com", 443), other_port = sash::certificate_site("app.example.com", 8443);
  EXPECT_EQ(site, "app.example.com:443");
  EXPECT_EQ(choices.answer_for(site), Answer::never_asked);
  choices.choose(site, "/c/ada.pem");
  EXPECT_EQ(choices.chosen_for(site), "/c/ada.pem");
  EXPECT_EQ(choices.answer_for(site), Answer::given);
  EXPECT_EQ(choices.chosen_for(other_port), std::nullopt);
  EXPECT_EQ(choices.chosen_for(sash::certificate_site("other.example.com", 443)), std::nullopt);
  choices.refuse(other_port);
  EXPECT_EQ(choices.answer_for(other_port), Answer::none_given);
  EXPECT_EQ(choices.chosen_for(other_port), std::nullopt) << "a refusal is no answer to give again";
  choices.forget(site);
  EXPECT_EQ(choices.chosen_for(site), std::nullopt);
  EXPECT_EQ(choices.answer_for(site), Answer::never_asked);
}

// A PIN is found again under the same site and token name, and reading it does not use it up.
TEST(ClientCertificates, APinIsGivenAgainOnlyToItsSiteAndTokenAndNeverAfterTheTokenReportsTrouble) {
  const auto site = sash::certificate_site("app.example.com", 443);
  sash::CertificateChoices choices;
  choices.keep_pin(site, "Ada's card", "2718");
  EXPECT_EQ(choices.pin_for(site, "Ada's card", {}), "2718");
  EXPECT_EQ(choices.pin_for(site, "Ada's card", {}), "2718") << "for each new connection";
  EXPECT_EQ(choices.pin_for(sash::certificate_site("other.example.com", 443), "Ada's card", {}), std::nullopt);
  EXPECT_EQ(choices.pin_for(site, "Bea's card", {}), std::nullopt);
  for (const sash::PinState trouble : {sash::PinState{.wrong = true}, sash::PinState{.few_tries = true},
                                       sash::PinState{.final_try = true}}) {
    // Stored anew for each kind of trouble, because the round before has dropped it.
    choices.keep_pin(site, "Ada's card", "2718");
    EXPECT_EQ(choices.pin_for(site, "Ada's card", trouble), std::nullopt);
    // The second question carries no trouble, so a PIN that was merely withheld would come back
    // here.
    EXPECT_EQ(choices.pin_for(site, "Ada's card", {}), std::nullopt) << "forgotten, not only held back";
  }
  choices.keep_pin(site, "Ada's card", "2718");
  // Forgetting the site drops its PINs too, not just the chosen certificate.
  choices.forget(site);
  EXPECT_EQ(choices.pin_for(site, "Ada's card", {}), std::nullopt);
}

TEST(ClientCertificates, APinQuestionNamesTheTokenAndSaysWhatTheTokenReports) {
  struct Case {
    sash::PinState state;
    const char* warning;
  };
  // The wrong-PIN sentence comes first and is joined by at most one about the tries left: when
  // few_tries and final_try are both set, the last-try text replaces the other. No trouble gives
  // an empty warning.
  const Case cases[] = {
      {{}, ""},
      {{.wrong = true}, "The PIN was wrong. Try again."},
      {{.wrong = true, .few_tries = true},
       "The PIN was wrong. Try again. Only a few tries are left before the token locks."},
      {{.wrong = true, .few_tries = true, .final_try = true},
       "The PIN was wrong. Try again. This is the last try: a wrong PIN locks the token."},
      {{.final_try = true}, "This is the last try: a wrong PIN locks the token."},
  };
  for (const auto& test : cases) {
    const auto question = sash::pin_question("Ada's card", "app.example.com", test.state);
    EXPECT_EQ(question.title, "PIN for Ada's card");
    EXPECT_EQ(question.text, "Enter the PIN of the token \u201cAda's card\u201d to identify yourself to app.example.com.");
    EXPECT_EQ(question.warning, test.warning);
  }
  // The leading space and the PKCS #11 address in brackets are cut off, while a bare name passes
  // unchanged.
  EXPECT_EQ(sash::token_name(" Ada's card (pkcs11:model=SoftHSM%20v2;token=Ada's%20card)"), "Ada's card");
  EXPECT_EQ(sash::token_name("Ada's card"), "Ada's card");
  EXPECT_EQ(sash::password_question("ada.p12", "app.example.com", true).warning, "The password was wrong. Try again.");
}

}  // namespace
