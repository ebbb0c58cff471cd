#include "game/RegisterGame.h"

#include "game/enemies/AIagent.h"
#include "game/enemies/Aihands.h"
#include "game/enemies/FigureVariation.h"
#include "game/enemies/ZombieFeedback.h"
#include "game/enemies/ZombieWave.h"
#include "game/enemies/ZombiesAi.h"

namespace nf {

// Each type's fields and handlers are in its own .cpp.
void RegisterEnemyTypes() {
    ZombiesAi::RegisterType();
    FigureVariation::RegisterType();
    Aihands::RegisterType();
    ZombieFeedback::RegisterType();
    ZombieWave::RegisterType();
    AIagent::RegisterType();
}

} // namespace nf
