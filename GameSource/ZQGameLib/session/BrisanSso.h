// Single sign-on with the maker's platform shell: asks the shell for a shared ticket for the
// player's account, so that the platform's services accept the player without a second login.
#pragma once
#include <cstdint>

class BrisanSso {
public:
  // True when the platform confirmed the ticket; failures are only logged.
  static bool Login(uint32_t account);
};
