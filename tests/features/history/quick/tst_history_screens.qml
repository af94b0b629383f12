import QtQuick
import QtQuick.Controls
import QtTest
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

Item {
    id: root
    width: 1280
    height: 800
    LayoutMirroring.enabled: Translator.rightToLeft
    LayoutMirroring.childrenInherit: true

    Item {
        id: stage
        anchors.fill: parent
    }
    DialogHost {}

    Component { id: historyView; HistoryView {} }
    Component { id: tabletHistory; TabletHistoryView {} }
    Component { id: mobileHistory; MobileHistoryView {} }
    Component { id: mobileDetails; MobileOrderDetailsView {} }

    TestCase {
        id: test
        name: "HistoryScreens"
        when: windowShown

        readonly property HistoryController history: HistoryScreens.controller()
        readonly property var standardLists: ({
            completed: { rows: 4, total: 4 },
            archived: { rows: 3, total: 3 },
            drafts: { rows: 3, total: 3 }
        })

        function all(item, name, found, seen) {
            found = found || []
            seen = seen || new Set()
            if (!item || seen.has(item))
                return found
            seen.add(item)
            if (item.objectName === name)
                found.push(item)
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i)
                all(kids[i], name, found, seen)
            if (item.contentItem)
                all(item.contentItem, name, found, seen)
            return found
        }
        function named(item, name) {
            const found = all(item, name)
            for (let i = 0; i < found.length; ++i)
                if (found[i].visible)
                    return found[i]
            return found.length ? found[0] : null
        }
        function shown(item, name) {
            const found = named(item, name)
            return found !== null && found.visible && found.width > 0
        }
        function overlay() { return root.Overlay.overlay }
        function settle() {
            tryVerify(function() {
                return !history.isLoading && !history.isLoadingArchived && !history.isLoadingDrafts
                    && !history.isLoadingMore && !history.isLoadingMoreArchived && !history.isLoadingMoreDrafts
            }, 5000)
            wait(20)
        }
        // Loads the three lists as the back office now serves them, filters at their defaults.
        function reload(lists, placed, drafts) {
            testHelper.serveLists(lists)
            testHelper.queueOfflineOrders(placed || 0, drafts || 0)
            history.resetSearchAndFilters()
            history.loadPendingOfflineOrders()
            history.refreshData()
            settle()
            testHelper.clearRequests()
        }

        function init() {
            testHelper.setLanguage("en_US")
            testHelper.setOnline(true)
            testHelper.grantOnly([], false)
            testHelper.closeDialogs()
            testHelper.answerDetails("Extra spicy, pos", "{Size: L · Color: Red}")
            verify(history)
            reload(standardLists)
            place(1280, 800)
            testHelper.takeQmlWarnings()
        }
        function cleanup() {
            testHelper.closeDialogs()
            wait(20)
            compare(testHelper.takeQmlWarnings(), [])
        }

        function place(width, height) {
            root.width = width
            root.height = height
            testHelper.setWindowSize(width, height)
        }
        function show(component, width, height, properties) {
            place(width, height)
            const page = createTemporaryObject(component, stage,
                                               Object.assign({ width: width, height: height }, properties || {}))
            verify(page)
            wait(30)
            return page
        }
        function modeFlags(mode) {
            return { isArchived: mode === "archived", isDraft: mode === "drafts" }
        }

        function test_footerCountsPendingRows_data() {
            return [
                { tag: "15 of 60 and 3 pending", mode: "completed", rows: 15, total: 60, placed: 3, drafts: 2,
                  text: "SHOWING 18 OF 63 ORDERS" },
                { tag: "drafts count their own pending rows", mode: "drafts", rows: 5, total: 20, placed: 3,
                  drafts: 2, text: "SHOWING 7 OF 7 ORDERS" },
                { tag: "archived has no pending rows", mode: "archived", rows: 4, total: 9, placed: 3, drafts: 2,
                  text: "SHOWING 4 OF 9 ORDERS" }
            ]
        }
        function test_footerCountsPendingRows(data) {
            const lists = Object.assign({}, standardLists)
            lists[data.mode] = { rows: data.rows, total: data.total, lastPage: 1 }
            reload(lists, data.placed, data.drafts)
            const page = show(tabletHistory, 1280, 800, modeFlags(data.mode))
            compare(named(page, "footerText").text, data.text)
        }

        // The type filter hides rows on the screen alone: the first number counts what is listed.
        function test_footerFollowsTheTypeFilter_data() {
            return [
                { tag: "all", type: "all", text: "SHOWING 8 OF 8 ORDERS" },
                { tag: "pos", type: "pos", text: "SHOWING 4 OF 8 ORDERS" },
                { tag: "website", type: "website", text: "SHOWING 4 OF 8 ORDERS" },
                { tag: "table qr", type: "menus", text: "SHOWING 0 OF 8 ORDERS" }
            ]
        }
        function test_footerFollowsTheTypeFilter(data) {
            const lists = Object.assign({}, standardLists)
            lists.completed = { rows: 8, total: 8, lastPage: 1, websiteRows: 4 }
            reload(lists)
            const page = show(tabletHistory, 1280, 800, {})
            history.setSelectedOrderType(data.type)
            wait(20)
            compare(named(page, "footerText").text, data.text)
            compare(all(page, "historyRow").filter(function(row) { return row.visible }).length,
                    history.shownOrders.count)
            history.setSelectedOrderType("all")
        }

        // Each filter of the wide band, chosen as a user does: each list is asked for once.
        function test_aFilterChangeAsksEachListOnce_data() {
            return [
                { tag: "order type", filter: "orderTypeFilter", entry: "POS" },
                { tag: "payment type", filter: "paymentFilter", entry: "Cash" },
                { tag: "order source", filter: "sourceFilter", entry: "Talabat" },
                { tag: "date", filter: "dateFilter", entry: "Yesterday" }
            ]
        }
        function test_aFilterChangeAsksEachListOnce(data) {
            const page = show(tabletHistory, 1280, 800, {})
            tryVerify(function() { return history.paymentMethods.length > 0 && history.orderSources.length > 0 })
            settle()
            wait(100)
            testHelper.clearRequests()
            mouseClick(named(page, data.filter))
            let entry = null
            tryVerify(function() {
                const entries = all(overlay(), "filterEntry").filter(function(item) {
                    return item.visible && named(item, "filterEntryText").text === data.entry
                })
                entry = entries.length ? entries[0] : null
                return entry !== null
            })
            wait(50)
            mouseClick(entry)
            settle()
            wait(300)
            compare(testHelper.pagesAsked("completed"), [1])
            compare(testHelper.pagesAsked("archived"), [1])
            compare(testHelper.pagesAsked("drafts"), [1])
        }

        // The phone's filter sheet: a choice, then Apply, asks each list once.
        function test_thePhoneSheetAsksEachListOnce() {
            const lists = Object.assign({}, standardLists)
            lists.completed = { rows: 20, total: 60, lastPage: 3 }
            reload(lists)
            const page = show(mobileHistory, 360, 690, {})
            settle()
            wait(200)
            testHelper.clearRequests()
            mouseClick(named(page, "filterButton"))
            tryVerify(function() { return shown(overlay(), "applyFilters") })
            wait(100)
            mouseClick(named(overlay(), "applyFilters"))
            settle()
            wait(300)
            compare(testHelper.pagesAsked("completed"), [1])
            compare(testHelper.pagesAsked("archived"), [1])
            compare(testHelper.pagesAsked("drafts"), [1])
        }

        function test_footerFollowsTheLanguage() {
            const lists = Object.assign({}, standardLists)
            lists.completed = { rows: 15, total: 60, lastPage: 1 }
            reload(lists, 3, 0)
            testHelper.setLanguage("ar_SA")
            const page = show(tabletHistory, 1280, 800, {})
            compare(named(page, "footerText").text, "عرض 18 من 63 طلبات")
        }

        function test_dateFilterFollowsItsModule_data() {
            return [
                { tag: "archived, 42 denied", mode: "archived", modules: [37, 38, 39], dateShown: false },
                { tag: "archived, 42 granted", mode: "archived", modules: [42], dateShown: true },
                { tag: "completed, 37 granted, 42 denied", mode: "completed", modules: [37], dateShown: true },
                { tag: "drafts, 37 denied", mode: "drafts", modules: [42], dateShown: false }
            ]
        }
        function test_dateFilterFollowsItsModule(data) {
            testHelper.grantOnly(data.modules, true)
            const page = show(tabletHistory, 1280, 800, modeFlags(data.mode))
            compare(shown(page, "dateFilter"), data.dateShown)
            verify(shown(page, "orderTypeFilter"))
        }

        function test_phoneBadgeCountsFilters_data() {
            return [
                { tag: "defaults", range: "today", payment: "", source: -1, type: "all", badge: 0 },
                { tag: "yesterday and a payment method", range: "yesterday", payment: "Cash", source: -1,
                  type: "all", badge: 2 },
                { tag: "all four", range: "last7days", payment: "Knet", source: 4, type: "website", badge: 4 }
            ]
        }
        function test_phoneBadgeCountsFilters(data) {
            const page = show(mobileHistory, 360, 690, {})
            history.selectDateRange(data.range)
            if (data.payment !== "")
                history.togglePaymentMethod(data.payment)
            if (data.source >= 0)
                history.toggleOrderSource(data.source)
            if (data.type !== "all")
                history.setSelectedOrderType(data.type)
            wait(20)
            compare(shown(page, "filterBadge"), data.badge > 0)
            if (data.badge > 0)
                compare(named(page, "filterBadgeText").text, String(data.badge))
            // The sheet's apply button counts the same filters.
            mouseClick(named(page, "filterButton"))
            tryVerify(function() { return named(overlay(), "historyFilterSheet") !== null })
            const sheet = named(overlay(), "historyFilterSheet")
            compare(shown(sheet, "applyBadge"), data.badge > 0)
            if (data.badge > 0)
                compare(named(sheet, "applyBadgeText").text, String(data.badge))
        }

        function test_errorHidesRowsExceptArchived_data() {
            return [
                { tag: "order history", mode: "completed", errorShown: true },
                { tag: "drafts", mode: "drafts", errorShown: true },
                { tag: "archived", mode: "archived", errorShown: false }
            ]
        }
        function test_errorHidesRowsExceptArchived(data) {
            const lists = Object.assign({}, standardLists)
            lists.completed = { rows: 0, total: 0, fails: true }
            testHelper.clearLocalCache()
            // The waiting offline orders give the order history and drafts screens rows to hide.
            reload(lists, 2, 2)
            verify(history.errorMessage !== "")
            const page = show(mobileHistory, 360, 690, modeFlags(data.mode))
            compare(shown(page, "errorText"), data.errorShown)
            compare(shown(page, "historyGrid"), !data.errorShown)
            if (data.errorShown)
                compare(named(page, "errorText").text, "Error: " + history.errorMessage)
            else
                verify(all(page, "historyCard").length > 0)
        }

        function test_secondPageAfterTheFirstFrameOnlyOnline_data() {
            return [{ tag: "online", online: true }, { tag: "offline", online: false }]
        }
        function test_secondPageAfterTheFirstFrameOnlyOnline(data) {
            const lists = Object.assign({}, standardLists)
            lists.completed = { rows: 2, total: 6, lastPage: 3 }
            reload(lists)
            testHelper.setOnline(data.online)
            place(360, 690)
            const page = createTemporaryObject(mobileHistory, stage, { width: 360, height: 690 })
            // Nothing before a frame is drawn.
            compare(testHelper.pagesAsked("completed"), [])
            if (data.online) {
                tryVerify(function() { return testHelper.pagesAsked("completed").length > 0 }, 3000)
                compare(testHelper.pagesAsked("completed")[0], 2)
            } else {
                wait(300)
                compare(testHelper.pagesAsked("completed"), [])
            }
            settle()
        }

        function test_wideTablePagesToo() {
            const lists = Object.assign({}, standardLists)
            lists.completed = { rows: 2, total: 6, lastPage: 3 }
            reload(lists)
            const page = show(tabletHistory, 1280, 800, {})
            tryVerify(function() { return testHelper.pagesAsked("completed").length >= 2 }, 3000)
            compare(testHelper.pagesAsked("completed").slice(0, 2), [2, 3])
            settle()
            compare(all(page, "historyRow").length, 6)
        }

        function test_draftChipOpensOnlyTheRestoreSheet_data() {
            return [
                { tag: "the DRAFT chip", target: "statusChip", restore: true, details: 0 },
                { tag: "elsewhere on the card", target: "cardTotal", restore: false, details: 1 }
            ]
        }
        function test_draftChipOpensOnlyTheRestoreSheet(data) {
            const page = show(mobileHistory, 360, 690, modeFlags("drafts"))
            const card = all(page, "historyCard")[0]
            verify(card)
            compare(named(card, "statusChipText").text, "DRAFT")
            mouseClick(named(card, data.target))
            wait(50)
            compare(named(overlay(), "restorePrompt") !== null, data.restore)
            if (data.details > 0)
                tryVerify(function() { return testHelper.detailRequests() === data.details }, 3000)
            wait(100)
            compare(testHelper.detailRequests(), data.details)
        }

        function test_statusChips() {
            const page = show(mobileHistory, 360, 690, {})
            const cards = all(page, "historyCard")
            compare(cards.length, 4)
            compare(named(cards[0], "statusChipText").text, "PAID")
            compare(named(cards[2], "statusChipText").text, "CANCELLED")
            verify(named(cards[2], "cardTotal").font.strikeout)
            compare(named(cards[0], "cardTotal").text, "12.500 KWD")
        }

        function openDetails(form, row) {
            history.fetchOrderDetails(row.uniqueId)
            tryVerify(function() { return !history.isLoadingDetails && history.orderDetails !== null }, 5000)
            if (form !== "wide")
                return show(mobileDetails, 360, 690, { order: row })
            // The wide form as the controller opens it: a dialog over the screen.
            place(1280, 800)
            Dialogs.openDialog("qrc:/Valdrin/History/views/TabletOrderDetailsView.qml", { order: row })
            tryVerify(function() { return named(overlay(), "tabletOrderDetailsView") !== null })
            wait(30)
            return named(overlay(), "tabletOrderDetailsView")
        }
        function row(isDraft) {
            return { id: 101, uniqueId: isDraft ? "DR-101" : "OR-101", createdAt: "2026-03-10 09:15:00",
                     isDraft: isDraft ? "1" : "0", isArchived: false, orderStatus: "", paymentType: "split",
                     paymentGateway: "", splitPayments: [] }
        }

        function test_detailsLines_data() {
            const rows = []
            const forms = ["wide", "phone"]
            for (let f = 0; f < forms.length; ++f) {
                rows.push({ tag: forms[f] + ", braces and dots", form: forms[f], variation: "{Size: L · Color: Red}",
                            notes: "Extra spicy, pos", lines: ["• Size: L", "• Color: Red"], note: "Extra spicy" })
                rows.push({ tag: forms[f] + ", blank parts", form: forms[f], variation: "Size: L, , Color: Red",
                            notes: ", pos", lines: ["• Size: L", "• Color: Red"], note: "" })
                rows.push({ tag: forms[f] + ", empty braces", form: forms[f], variation: "{}", notes: "null",
                            lines: [], note: "" })
            }
            return rows
        }
        function test_detailsLines(data) {
            testHelper.answerDetails(data.notes, data.variation)
            const page = openDetails(data.form, row(false))
            const first = all(page, data.form === "wide" ? "orderItemCard" : "orderItemRow")[0]
            verify(first)
            const lines = all(first, "attributeLine").filter(function(l) { return l.visible })
            compare(lines.map(function(l) { return l.text }), data.lines)
            compare(shown(page, "orderNotesBox"), data.note !== "")
            if (data.note !== "")
                compare(named(page, "orderNotesText").text, data.note)
            compare(named(first, "lineNote").text, "Note: No onions")
        }

        function test_detailsPrintGreyedForDrafts_data() {
            return [
                { tag: "wide draft", form: "wide", draft: true },
                { tag: "wide order", form: "wide", draft: false },
                { tag: "phone draft", form: "phone", draft: true },
                { tag: "phone order", form: "phone", draft: false }
            ]
        }
        function test_detailsPrintGreyedForDrafts(data) {
            const page = openDetails(data.form, row(data.draft))
            const print = named(page, "printButton")
            verify(print.visible)
            compare(print.active, !data.draft)
            verify(shown(page, "deleteButton"))
            // Drafts offer no refund; the refunded line keeps its chip.
            compare(all(page, "refundButton").filter(function(b) { return b.visible }).length, data.draft ? 0 : 1)
            compare(all(page, "refundedChip").filter(function(c) { return c.visible }).length, 1)
        }

        function test_detailsPayments() {
            const page = openDetails("phone", row(false))
            const labels = all(page, "paymentLabel").map(function(l) { return l.text })
            compare(labels, ["Cash", "Gift Voucher"])
            compare(all(page, "paymentAmount").map(function(l) { return l.text }), ["1.750 KWD", "1.000 KWD"])
            compare(named(page, "statusText").text, "Completed")
            compare(named(page, "linesHeading").text, "Items (2)")
            compare(named(page, "discountRow").visible, true)
            compare(named(page, "deliveryRow").visible, false)
        }

        // The history page as the window gives it, and a tap on its first order.
        function test_detailsOpenAsTheDialogFromAWindowOf600_data() {
            const rows = []
            for (const language of ["en", "ar"]) {
                rows.push({ tag: "600-" + language, w: 600, h: 900, dialog: true, language: language })
                rows.push({ tag: "599-" + language, w: 599, h: 900, dialog: false, language: language })
            }
            return rows
        }
        function test_detailsOpenAsTheDialogFromAWindowOf600(data) {
            testHelper.setLanguage(data.language === "ar" ? "ar_SA" : "en_US")
            const page = show(historyView, data.w, data.h, {})
            settle()
            const wideForm = named(page, "historyForm").item.objectName === "tabletHistoryView"
            const order = wideForm ? named(all(page, "historyRow")[0], "orderIdCell")
                                   : named(all(page, "historyCard")[0], "cardTotal")
            verify(order)
            const route = Navigator.currentRoute
            mouseClick(order)
            tryVerify(function() { return testHelper.detailRequests() === 1 }, 3000)
            if (data.dialog) {
                tryVerify(function() { return named(overlay(), "tabletOrderDetailsView") !== null }, 5000)
                compare(Navigator.currentRoute, route)
                wait(300)
                grabImage(root).save(testHelper.screenshotPath("order-details-dialog-" + data.tag))
            } else {
                tryVerify(function() { return Navigator.currentRoute === "/mobile_order_details" }, 5000)
                compare(testHelper.openDialogs(), 0)
                Navigator.pop()
            }
        }

        function test_hostPicksItsForm_data() {
            return [
                { tag: "900 x 500", w: 900, h: 500, page: 900, form: "tabletHistoryView" },
                { tag: "500 x 900", w: 500, h: 900, page: 500, form: "mobileHistoryView" },
                { tag: "1280 x 800, narrow page", w: 1280, h: 800, page: 400, form: "tabletHistoryView" },
                { tag: "exactly 600 in a phone window", w: 640, h: 500, page: 600, form: "mobileHistoryView" }
            ]
        }
        function test_hostPicksItsForm(data) {
            place(data.w, data.h)
            const page = createTemporaryObject(historyView, stage, { width: data.page, height: data.h })
            wait(30)
            compare(named(page, "historyForm").item.objectName, data.form)
            settle()
        }

        function test_hostLoadsItsModeOnce_data() {
            return [
                { tag: "order history", flags: {}, mode: "completed" },
                { tag: "archived", flags: { isArchived: true }, mode: "archived" },
                { tag: "drafts win over archived", flags: { isArchived: true, isDraft: true }, mode: "drafts" }
            ]
        }
        function test_hostLoadsItsModeOnce(data) {
            history.selectDateRange("yesterday")
            const page = show(historyView, 1280, 800, data.flags)
            settle()
            wait(100)
            compare(testHelper.pagesAsked(data.mode), [1])
            compare(history.selectedDateRange, "today")
        }

        function test_screenshots_data() {
            const rows = []
            const screens = [
                { name: "history", wide: tabletHistory, phone: mobileHistory },
                { name: "drafts", wide: tabletHistory, phone: mobileHistory, flags: { isDraft: true } },
                { name: "archived", wide: tabletHistory, phone: mobileHistory, flags: { isArchived: true } },
                { name: "order-details", wide: true, phone: true, details: true },
                { name: "filter-sheet", phone: mobileHistory, sheet: true },
                { name: "restore", wide: tabletHistory, phone: mobileHistory, flags: { isDraft: true }, restore: true },
                { name: "custom-range", wide: tabletHistory, phone: mobileHistory, range: true }
            ]
            const languages = ["en", "ar"]
            for (let s = 0; s < screens.length; ++s)
                for (let l = 0; l < languages.length; ++l)
                    for (const form of ["wide", "phone"])
                        if (screens[s][form])
                            rows.push({ tag: screens[s].name + "-" + form + "-" + languages[l], screen: screens[s],
                                        form: form, language: languages[l] })
            return rows
        }
        function test_screenshots(data) {
            reload(standardLists, 2, 1)
            testHelper.setLanguage(data.language === "ar" ? "ar_SA" : "en_US")
            const wide = data.form === "wide"
            const w = wide ? 1280 : 360
            const h = wide ? 800 : 690
            let page
            if (data.screen.details) {
                page = openDetails(data.form, row(false))
            } else {
                page = show(data.screen[data.form], w, h, data.screen.flags || {})
            }
            if (data.screen.sheet) {
                history.selectDateRange("yesterday")
                history.togglePaymentMethod("Cash")
                mouseClick(named(page, "filterButton"))
                tryVerify(function() { return named(overlay(), "historyFilterSheet") !== null })
            }
            if (data.screen.restore) {
                if (wide)
                    mouseClick(named(page, "restoreButton"))
                else
                    mouseClick(named(all(page, "historyCard")[0], "statusChip"))
                tryVerify(function() { return named(overlay(), "restorePrompt") !== null })
            }
            if (data.screen.range) {
                Dialogs.openDialog(Qt.resolvedUrl("qrc:/Valdrin/History/widgets/HistoryCustomRangeDialog.qml"),
                                   { phoneForm: !wide })
                tryVerify(function() { return named(overlay(), "historyRangeDialog") !== null })
            }
            wait(300)
            grabImage(root).save(testHelper.screenshotPath(data.tag))
        }
    }
}
