#pragma once

#include <QString>

/// Every test program runs with a home of its own: HOME and the XDG data, configuration, state and cache
/// folders point into a temporary folder made before main() and removed when the program ends, so that
/// nothing a test does (the engine's folder, a local database, Qt's settings and caches) reaches the home of
/// whoever runs the tests. Programs a test starts inherit it.
namespace testhome {

/// The temporary home of this test program.
QString path();
/// HOME as it was before the first test program of the run replaced it.
QString realHome();

} // namespace testhome
