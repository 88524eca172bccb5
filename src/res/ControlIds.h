#pragma once
// Panel controls the resource table has no row for: the panels find them by
// number only, and their captions are texts of that number.
inline constexpr int IDC_ANGLE_ORIENT_SWITCH = 10071;
inline constexpr int IDC_CS_MODE_SWITCH = 10875;
inline constexpr int IDB_CHANGE_SHIFT_DIR = 10926;
inline constexpr int IDB_ANGLE_TOLERANCE = 11106;
