// The game library needs at least one source until the subsystems land.
namespace game { int placeholderSymbol = 0; }
