/*
 * Turns the body of a login answer into a result number and passes it, with any session value, to
 * the callback.
 */
#include "wordbook/LoginReplyHandler.h"

namespace lexora {

int LoginReplyHandler::readReply(std::string_view body, std::string& session) {
  session.clear();
  constexpr std::string_view kCookie = "cookie=";
  // The session text is looked for first, so it wins over an error text in the same body:
  // "cookie=ab12\nx" gives "ab12".
  std::size_t at = body.find(kCookie);
  if (at != std::string_view::npos) {
    std::string_view rest = body.substr(at + kCookie.size());
    session = std::string(rest.substr(0, rest.find('\n')));
    return 0;
  }
  if (body.find("User not exist") != std::string_view::npos) return 1;
  if (body.find("Password error") != std::string_view::npos) return 2;
  return 3;
}

// Inflates the body if needed, then reports what it says.
void LoginReplyHandler::onComplete() {
  ResponseHandler::onComplete();
  if (!body()) return onError();
  std::string session;
  int result = readReply(std::string_view(body(), static_cast<std::size_t>(bodyLength())), session);
  // The pointer refers to a local string, so the callback must copy what it keeps.
  if (callback_) callback_(result, userData_, result == 0 ? session.c_str() : nullptr);
}

void LoginReplyHandler::onError() {
  if (callback_) callback_(3, userData_, nullptr);
}

}  // namespace lexora
