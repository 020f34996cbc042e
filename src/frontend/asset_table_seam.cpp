// Stand-in until the asset generator embeds the built-in files: an empty table.
#include "frontend/asset_table.h"

const lr_asset lr_asset_table[] = {{nullptr, nullptr, 0}};
