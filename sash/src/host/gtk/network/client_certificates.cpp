/*
 * Answers WebKit's requests for a client certificate or a token's PIN, asking the user unless an
 * earlier answer can be used again. offer_client_certificates puts the memory of answers on the
 * context, and without it every request is left to the engine. A certificate request reads the
 * sources, asks which one to give, asks for a file's password if needed, and ends in
 * give_certificate or refuse_request. A PIN request ends in answer_pin or in cancelling. The
 * user's choices and refusals are kept by site, and take_certificate_outcome reads and clears
 * them.
 */
#include "network/client_certificates.hpp"

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/certificate_dialogs.hpp"
#include "network/certificate_sources.hpp"
#include "base/question_dialog.hpp"
#include "sash/browser/client_certificates.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "base/stderr_line.hpp"
#include "base/translation.hpp"

namespace sash::gtk {
namespace {

// What the run knows of the user's answers, kept on the context.
struct CertificateMemory {
  std::filesystem::path folder;
  CertificateChoices choices;                                  // site -> certificate id
  // Filled by give_certificate, so that a site that asks again is answered with no dialog and no
  // password. The references last as long as the memory does.
  std::map<std::string, GObjectPtr<GTlsCertificate>> opened;  // certificate id -> what was given
};

CertificateMemory* certificate_memory_of(WebKitWebContext* context) {
  return static_cast<CertificateMemory*>(g_object_get_data(G_OBJECT(context), "sash-client-certificates"));
}

// One certificate request while its dialogs are open. The callbacks share it, and its references
// keep the request and the view alive until the last callback is gone. The memory is not owned
// here but by the context.
struct CertificateQuestion {
  GObjectPtr<WebKitAuthenticationRequest> request;
  CertificateMemory* memory;
  std::string host, site;
  std::vector<HeldCertificate> offered;
  GObjectPtr<WebKitWebView> view;  // the dialogs go over its window, whichever it is in by then
  GtkWindow* parent_window() const { return window_of(view.get()); }
};

// When an answer is used again, `certificate` is the very object held in `opened`. retain takes a
// new reference before the assignment drops the old one, so the object stays alive throughout.
void give_certificate(CertificateQuestion& q, GTlsCertificate* certificate, const std::string& id) {
  q.memory->choices.choose(q.site, id);
  q.memory->opened[id] = retain(certificate);
  // WebKit is told to store nothing; giving the certificate again rests on `opened` alone.
  WebKitCredential* credential = webkit_credential_new_for_certificate(certificate, WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
  webkit_authentication_request_authenticate(q.request.get(), credential);
  webkit_credential_free(credential);
  stderr_line("[sash] gave the certificate " + id + " to " + q.site);
}

// Refusing to give a certificate lets the handshake go on without one, so the
// server answers for itself: one that requires a certificate refuses the
// connection, and the page says so; one that only asks goes on without.
// Cancelling the request instead would end the load with no answer at all.
void refuse_request(CertificateQuestion& q, const std::string& what) {
  q.memory->choices.refuse(q.site);
  WebKitCredential* none = webkit_credential_new_for_certificate(nullptr, WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
  webkit_authentication_request_authenticate(q.request.get(), none);
  webkit_credential_free(none);
  stderr_line("[sash] " + what);
}

// Asks again with `wrong` set until the password fits, the user cancels, or the file fails for
// another reason. `held` is copied into the callback, which runs after this call has returned.
void ask_file_password(std::shared_ptr<CertificateQuestion> q, HeldCertificate held, bool wrong) {
  const std::string file = std::filesystem::path(held.facts.id).filename().string();
  ask_secret(q->parent_window(), password_question(file, q->host, wrong), trc("secret field", "Password"),
             [q, held](const std::string* password) {
               if (!password) return refuse_request(*q, "no certificate given to " + q->site);
               bool wrong_password = false;
               auto opened = load_certificate(held, password->c_str(), &wrong_password);
               // Has to come before the test of `opened`, which fails for a wrong password too and
               // would refuse the site instead of asking again.
               if (wrong_password) return ask_file_password(q, held, true);
               if (!opened) return refuse_request(*q, "the certificate file could not be opened: " + opened.error());
               give_certificate(*q, opened->get(), held.facts.id);
             });
}

// `index` is a place in `offered`, from which the dialog's lines were made in the same order. The
// -1 of Cancel, like any place out of range, refuses.
void certificate_chosen(std::shared_ptr<CertificateQuestion> q, int index) {
  if (index < 0 || index >= static_cast<int>(q->offered.size()))
    return refuse_request(*q, "no certificate given to " + q->site);
  const HeldCertificate& held = q->offered[static_cast<std::size_t>(index)];
  if (held.facts.needs_password) return ask_file_password(q, held, false);
  auto opened = load_certificate(held, nullptr, nullptr);
  if (!opened) return refuse_request(*q, "the certificate could not be opened: " + opened.error());
  give_certificate(*q, opened->get(), held.facts.id);
}

void ask_which_certificate(WebKitWebView* view, WebKitAuthenticationRequest* request, CertificateMemory& memory) {
  auto q = std::make_shared<CertificateQuestion>();
  q->request = retain(request);
  q->memory = &memory;
  q->host = webkit_authentication_request_get_host(request);
  q->site = certificate_site(q->host, webkit_authentication_request_get_port(request));
  // Both are needed: the site's choice and the opened certificate it names. Otherwise the sources
  // are read and the user is asked again.
  if (auto id = memory.choices.chosen_for(q->site); id && memory.opened.count(*id)) {
    give_certificate(*q, memory.opened[*id].get(), *id);
    return;
  }
  // Set only here, as the answer given again above opens no dialog.
  q->view = retain(view);
  read_certificates(memory.folder, [q](std::vector<HeldCertificate> all) {
    std::vector<ClientCertificate> facts;
    for (const auto& held : all) facts.push_back(held.facts);
    // The places refer to `all`, and the chosen entries are moved out of it. If places 0 and 2 are
    // usable, they become 0 and 1 in `offered`, so the dialog's index 1 means the third
    // certificate read.
    for (std::size_t place : usable_certificates(facts, std::time(nullptr))) q->offered.push_back(std::move(all[place]));
    std::vector<CertificateLine> lines;
    for (const auto& held : q->offered) lines.push_back(describe(held.facts));
    stderr_line("[sash] " + q->site + " asks for a certificate; " + std::to_string(lines.size()) + " offered");
    // The dialog is shown even when nothing can be offered; choice_words is told so and given the
    // folder's path.
    ask_certificate(q->parent_window(), choice_words(q->host, !lines.empty(), q->memory->folder.string()), lines,
                    [q](int index) { certificate_chosen(q, index); });
  });
}

void answer_pin(WebKitAuthenticationRequest* request, const std::string& pin) {
  WebKitCredential* credential = webkit_credential_new_for_certificate_pin(pin.c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
  webkit_authentication_request_authenticate(request, credential);
  webkit_credential_free(credential);
}

// A PIN refused leaves the engine no certificate to fall back on: the load
// ends, and the page says that none was given.
void ask_token_pin(WebKitWebView* view, WebKitAuthenticationRequest* request, CertificateMemory& memory) {
  const GTlsPasswordFlags flags = webkit_authentication_request_get_certificate_pin_flags(request);
  // The realm may be null, which a std::string cannot be made from. A token without a name becomes
  // "smartcard", and its PIN is kept under that word too.
  const char* realm = webkit_authentication_request_get_realm(request);
  std::string token = token_name(realm ? realm : "");
  if (token.empty()) token = "smartcard";
  const std::string host = webkit_authentication_request_get_host(request);
  const std::string site = certificate_site(host, webkit_authentication_request_get_port(request));
  const PinState state{(flags & G_TLS_PASSWORD_RETRY) != 0, (flags & G_TLS_PASSWORD_MANY_TRIES) != 0,
                       (flags & G_TLS_PASSWORD_FINAL_TRY) != 0};
  // The state goes along with the question, so a kept PIN is looked up knowing whether the last
  // one was wrong. The user is asked only when none comes back.
  if (auto pin = memory.choices.pin_for(site, token, state)) {
    answer_pin(request, *pin);
    stderr_line("[sash] gave " + site + " the PIN of " + token + " again");
    return;
  }
  stderr_line("[sash] " + site + " needs the PIN of " + token + (state.wrong ? " (the last one was wrong)" : ""));
  // std::function needs a callback that can be copied, and a shared_ptr can be. release() hands
  // over the one reference, and g_object_unref drops it when the last copy goes.
  auto held = std::shared_ptr<WebKitAuthenticationRequest>(retain(request).release(), g_object_unref);
  ask_secret(window_of(view), pin_question(token, host, state), trc("secret field", "PIN"),
             [held, &memory, site, token](const std::string* pin) {
               if (!pin) {
                 memory.choices.refuse(site);
                 webkit_authentication_request_cancel(held.get());
                 stderr_line("[sash] no PIN given for " + site);
                 return;
               }
               // Kept before the token has judged it. A wrong PIN shows in the flags of the next
               // request, which come in through `state`.
               memory.choices.keep_pin(site, token, *pin);
               answer_pin(held.get(), *pin);
             });
}

// TRUE tells WebKit that the request will be answered, perhaps long after this returns, which is
// why the handlers retain it. FALSE leaves it to WebKit's default handling.
gboolean on_authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer) {
  auto* memory = certificate_memory_of(webkit_web_view_get_context(view));
  if (!memory) return FALSE;
  switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
      ask_which_certificate(view, request, *memory);
      return TRUE;
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
      ask_token_pin(view, request, *memory);
      return TRUE;
    default:
      return FALSE;  // a password for the site: the engine's own sign-in box
  }
}

}  // namespace

// The context owns the memory and deletes it when it goes, or when this is called on it again,
// which starts with no answers.
void offer_client_certificates(WebKitWebContext* context, const std::filesystem::path& folder) {
  auto* memory = new CertificateMemory;
  memory->folder = folder;
  g_object_set_data_full(G_OBJECT(context), "sash-client-certificates", memory,
                         [](gpointer m) { delete static_cast<CertificateMemory*>(m); });
}

CertificateOutcome take_certificate_outcome(WebKitWebView* view, const std::string& host, unsigned port) {
  auto* memory = certificate_memory_of(webkit_web_view_get_context(view));
  if (!memory) return CertificateOutcome::not_asked;
  const std::string site = certificate_site(host, port);
  // Read before the site is forgotten, since the answer is gone afterwards; an outcome is thus
  // meant to be taken once for each load.
  const auto answer = memory->choices.answer_for(site);
  memory->choices.forget(site);
  switch (answer) {
    case CertificateChoices::Answer::never_asked: return CertificateOutcome::not_asked;
    case CertificateChoices::Answer::none_given: return CertificateOutcome::none_given;
    case CertificateChoices::Answer::given: return CertificateOutcome::given;
  }
  return CertificateOutcome::not_asked;
}

// The signal belongs to one view, so each view needs this call. The context's memory is looked up
// at each request, not here, so it need only be in place by the first one.
void ask_for_client_certificates(WebKitWebView* view) {
  g_signal_connect(view, "authenticate", G_CALLBACK(on_authenticate), nullptr);
}

}  // namespace sash::gtk
