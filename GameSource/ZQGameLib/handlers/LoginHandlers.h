// Login and role-selection routines.
#pragma once

// With leave 1: logs the user out and closes the connection.
void SwitchToRoleSelect(int leave);
