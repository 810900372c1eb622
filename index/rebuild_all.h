// The full rebuild after a change of name format, sort format, tab mode or category filter.
#pragma once

// Recomposes every record's names, rebuilds and sorts the tab lists and reloads the main list.
void RebuildAll();
