#pragma once

namespace nf {

// Adds every engine module's and game subsystem's component types and asset loaders to the
// registry. Scene files can name a type only once this has run; it may run more than once.
void RegisterAllTypes();

// The game's own types; each subsystem's register.cpp lists its types' RegisterType() calls.
void RegisterGameTypes();
void RegisterPlayerTypes();
void RegisterWeaponTypes();
void RegisterEnemyTypes();
void RegisterFlowTypes();
void RegisterWorldTypes();
void RegisterRangeTypes();
void RegisterVehicleTypes();
void RegisterMinimapTypes();

} // namespace nf
