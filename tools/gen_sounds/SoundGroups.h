#pragma once
// One group of clips each; generateSounds() calls them in a fixed order.

#include "tools/gen_sounds/Sound.h"

#include <vector>

namespace nf::gen {

void addWeaponSounds(std::vector<Sound>& out);
void addCharacterSounds(std::vector<Sound>& out);
void addWorldSounds(std::vector<Sound>& out);
void addMusic(std::vector<Sound>& out);

} // namespace nf::gen
