#pragma once

// The dashboard's sections by the index its tab bar, drawers and permission gate share.
namespace dashboard {

enum Tab : int {
    OrderTab = 0,
    HistoryTab = 1,
    SalesReportTab = 2,
    ArchivedOrdersTab = 3,
    EventReportTab = 4,
    DraftOrdersTab = 5,
    ProductListTab = 6,
    ProductFormTab = 7,
    CategoryListingTab = 8,
    CategoryFormTab = 9,
    AddonsTab = 10,
    TablesTab = 11,
};

inline constexpr int firstTab = OrderTab;
inline constexpr int lastTab = TablesTab;

} // namespace dashboard
