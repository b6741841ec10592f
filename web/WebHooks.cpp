#include "web/WebHooks.h"

#include "engine/core/Log.h"
#include "session/GameSession.h"
#include "ui/LevelImport.h"

namespace web {

bool OpenShareCode(GameSession&, const std::string& code) {
    // The import tells the player itself why a code is refused.
    const ImportResult started = ImportLevelCode(code);
    if (started.refusal != ShareCode::Refusal::None)
        engine::Log::InfoParts("share code refused: ", started.detail);
    return started.refusal == ShareCode::Refusal::None;
}

}  // namespace web
