#pragma once

// Line style of a drawn polygon or contour.
using WsStyleId = int;

inline constexpr WsStyleId ws_Solid = 0;
inline constexpr WsStyleId ws_Dashed = 1;
inline constexpr WsStyleId ws_DashDot = 2;
inline constexpr WsStyleId ws_Dotted = 3;
