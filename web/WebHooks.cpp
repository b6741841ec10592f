#include "web/WebHooks.h"

#include "engine/core/Log.h"
#include "session/GameSession.h"

namespace web {

bool OpenShareCode(GameSession&, const std::string& code) {
    engine::Log::ErrorParts("share code ", code, ": this build cannot import shared levels yet");
    return false;
}

}  // namespace web
