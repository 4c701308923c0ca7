#pragma once

namespace tavik {

// Why a web API request gave no record: the transport or the status (`network`), or a body that
// is not the expected JSON (`parsing`). Hashable as an enumeration.
enum class APIError { network, parsing };

}
