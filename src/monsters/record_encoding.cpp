/*
 * Reading stored rows back.  The other conversions are one addition each
 * and live in the header; the row is the one a world file changes on the
 * way, since it keeps the low byte of every entry.
 */
#include "record_encoding.h"

enum { TOP_ROW_AS_BYTE = 255 };

// ---------------------------------------------------------------------------

int clicked_row(int32_t stored) { return stored == TOP_ROW_AS_BYTE ? 0 : stored + 1; }
