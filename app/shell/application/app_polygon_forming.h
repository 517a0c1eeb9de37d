// The forming step of bulk loads (floor schemes): the map views' polygon former, which the
// semantic library does not link, installed once at start-up.
#pragma once

void InstallPolygonForming();
