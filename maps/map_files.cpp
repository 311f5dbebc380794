// Placeholder until the network and map files land: nothing is written yet.
#include "maps/map_files.h"

namespace hl {

MapFiles similarity_map_files() { return {}; }
MapFiles observed_expected_map_files() { return {}; }
void write_map_files(Store&, const MapFiles&) {}

}  // namespace hl
