// The table registry: the catalogue rows that the data store loads at start-up, in the order it
// loads them. A table whose index reads other tables comes after them.
#pragma once
#include <span>

#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"

// The 228 registrations: the 227 filed ids and the family in/out cooldown table, in order.
std::span<const GeTableRow* const> GeTableRegistrations();
// The row filed under a table id, or null (ids no table uses, -1).
const GeTableRow* FindTableRowById(int32_t id);
