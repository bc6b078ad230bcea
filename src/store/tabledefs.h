#pragma once

#include "store/fielddef.h"

#include <vector>

// The fields of the program's two tables, in file order. A newly created MEGBIZAS.DB or
// FELEK.DB gets exactly these; a file that is opened keeps the fields it holds.
const std::vector<FieldDef>& orderTableFields(); // 23 fields, MTable
const std::vector<FieldDef>& partyTableFields(); // 7 fields, Felek_MTable
