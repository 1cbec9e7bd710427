/*
 * Holds one identity for the whole process, which starts as Quorvane until SetProduct replaces it.
 */
#include "core/product.h"

namespace {
TProductInfo& ProductStorage() {
    static TProductInfo info{"Quorvane", "Quorvane", kProgramVersion};
    return info;
}
}  // namespace

const TProductInfo& Product() { return ProductStorage(); }

void SetProduct(const TProductInfo& info) { ProductStorage() = info; }
