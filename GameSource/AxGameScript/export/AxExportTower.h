// The family scar settings as the tower and family panels read them: the two intervals of the
// single row of the family scar table (60).
#pragma once

struct FAMILY_SCAR_BASIC_INFO {
  int iActor_scar_interval = 0;
  int iFamily_scar_interval = 0;
};

class ZQScarSystem {
public:
  // Both 0 without the data store, the table or its row.
  static FAMILY_SCAR_BASIC_INFO GetScarBasicInfo();
};
