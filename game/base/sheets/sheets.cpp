// The one place where the sheets' row decoders are instantiated.
#include "game/base/sheets/sheets.h"

#define LANTERN_SHEET_INSTANTIATE(Row)    \
  template class Sheet<SheetDefine::Row>; \
  template class RowSheet<SheetDefine::Row>;
LANTERN_SHEET_ROWS(LANTERN_SHEET_INSTANTIATE)
#undef LANTERN_SHEET_INSTANTIATE
