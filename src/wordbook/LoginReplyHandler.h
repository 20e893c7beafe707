// The handler of the login request's answer. It reads the body for the
// session value or one of the two error texts and hands the result (0 a
// session, 1 unknown user, 2 wrong password, 3 anything else or no answer)
// to its callback: the store's login-reply function.
#pragma once

#include <string>
#include <string_view>

#include "net/ResponseHandler.h"

namespace lexora {

class LoginReplyHandler : public ResponseHandler {
public:
  // callback(result, user data, session value or null)
  using Callback = void (*)(int result, void* userData, const char* sessionValue);

  LoginReplyHandler(Callback callback, void* userData) : callback_(callback), userData_(userData) {}

  void onComplete() override;
  void onError() override;

  // The result kind of a body; for kind 0 `session` gets the text after the
  // first "cookie=" up to the next line feed (or the end of the body).
  static int readReply(std::string_view body, std::string& session);

private:
  Callback callback_;
  void* userData_;
};

}  // namespace lexora
