import QtQuick
import QtQuick.Controls
import QtTest
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Report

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

    Component { id: reportView; ReportView {} }
    Component { id: eventReportView; EventReportView {} }
    Component { id: tabletReport; TabletReportView {} }
    Component { id: tabletEventReport; TabletEventReportView {} }
    Component { id: mobileReport; MobileReportView {} }
    Component { id: mobileEventReport; MobileEventReportView {} }

    TestCase {
        id: test
        name: "ReportScreens"
        when: windowShown

        readonly property ReportController sales: ReportScreens.sales()
        readonly property EventReportController events: ReportScreens.events()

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
        function overlay() { return root.Overlay.overlay }
        function settle(controller) {
            tryVerify(function() { return !controller.isLoading }, 5000)
            wait(20)
        }
        function resetFilters(controller) {
            // The date filter first, so that no other filter's report reaches the cache here.
            controller.setFilter("today")
            controller.selectOrderType("all")
            if (controller === events)
                controller.setEventId("0")
            settle(controller)
        }

        function init() {
            testHelper.setLanguage("en_US")
            testHelper.setOnline(true)
            testHelper.answerWithGroups()
            testHelper.grantOnly([], false)
            testHelper.closeDialogs()
            testDashboard.set("Main Branch", "", [])
            resetFilters(sales)
            resetFilters(events)
            place(1280, 800)
        }

        function place(width, height) {
            root.width = width
            root.height = height
            testHelper.setWindowSize(width, height)
        }

        function show(component, width, height) {
            place(width, height)
            const page = createTemporaryObject(component, stage, { width: width, height: height })
            verify(page)
            return page
        }

        function test_actionButtons_data() {
            return [
                { tag: "phone, no service", form: mobileReport, w: 360, withService: false, modules: [],
                  exportShown: true, printShown: true },
                { tag: "phone, print only", form: mobileReport, w: 360, withService: true, modules: [49],
                  exportShown: false, printShown: true },
                { tag: "phone, neither", form: mobileReport, w: 360, withService: true, modules: [57, 58],
                  exportShown: false, printShown: false },
                { tag: "wide event, export only", form: tabletEventReport, w: 1280, withService: true,
                  modules: [57, 49], exportShown: true, printShown: false },
                { tag: "wide, neither", form: tabletReport, w: 1280, withService: true, modules: [],
                  exportShown: false, printShown: false }
            ]
        }
        function test_actionButtons(data) {
            const reference = show(data.form, data.w, 800)
            const fullDateWidth = named(reference, "dateFilter") ? named(reference, "dateFilter").width : 0
            reference.destroy()
            testHelper.grantOnly(data.modules, data.withService)
            const page = show(data.form, data.w, 800)
            wait(20)
            const row = named(page, "reportActionButtons")
            compare(row.visible, data.exportShown || data.printShown)
            compare(named(page, "exportButton").visible, data.exportShown)
            compare(named(page, "printButton").visible, data.printShown)
            if (data.printShown && !data.exportShown)
                fuzzyCompare(named(page, "printButton").width, row.width, 1)
            if (!row.visible && data.w < 600)
                compare(row.height, 0)
            // The filters keep their widths whatever the buttons.
            compare(named(page, "dateFilter").width, fullDateWidth)
        }

        function test_refundedIsRedOnlyWhenExact_data() {
            return [{ tag: "phone", form: mobileReport, w: 360 }, { tag: "wide", form: tabletReport, w: 1280 }]
        }
        function test_refundedIsRedOnlyWhenExact(data) {
            const page = show(data.form, data.w, 800)
            settle(sales)
            const rows = all(page, "lineRow")
            compare(rows.length, 6)
            const red = Qt.color("#E53935")
            for (let i = 0; i < rows.length; ++i) {
                const texts = [named(rows[i], "lineName"), named(rows[i], "lineQuantity"), named(rows[i], "lineAmount")]
                const exact = rows[i].name === "Refunded"
                for (let j = 0; j < texts.length; ++j)
                    compare(Qt.colorEqual(texts[j].color, red), exact, rows[i].name + " column " + j)
            }
            compare(rows[1].name, "Refunded")
            compare(named(rows[3], "lineName").text, "Refunded ")
        }

        // Only a closing "Total" line: the one-line group's "Flat" is no sum.
        function test_wideSetsTheTotalLineApart() {
            const page = show(tabletReport, 1280, 800)
            settle(sales)
            const cards = all(page, "reportGroupCard")
            compare(cards.length, 2)
            for (let c = 0; c < cards.length; ++c) {
                const rows = all(cards[c], "lineRow")
                const dividers = all(cards[c], "lastLineDivider")
                for (let i = 0; i < rows.length; ++i) {
                    const last = i === rows.length - 1 && rows[i].name === "Total"
                    compare(named(rows[i], "lineName").font.bold, last)
                    compare(named(rows[i], "lineAmount").font.bold, last)
                    compare(dividers[i].visible, last)
                }
            }
            const phone = show(mobileReport, 360, 690)
            settle(sales)
            const phoneRows = all(phone, "lineRow")
            verify(!named(phoneRows[phoneRows.length - 1], "lineName").font.bold)
        }

        function test_amountHeadingFollowsTheCurrency() {
            const page = show(tabletReport, 1280, 800)
            settle(sales)
            compare(named(named(page, "headingRow"), "lineAmount").text, "AMT(KWD)")
            compare(named(named(page, "headingRow"), "lineName").text, "TITLE")
        }

        function openDateDialog(page, entry) {
            const menu = named(named(page, "dateFilter"), "filterMenu")
            const index = menu.indexOfValue(entry)
            verify(index >= 0)
            menu.activated(index)
            tryVerify(function() { return named(overlay(), "reportDateDialog") !== null })
            const dialog = named(overlay(), "reportDateDialog")
            wait(20)
            return dialog
        }
        function pickDay(dialog, day) {
            const cell = named(dialog, "day_" + day)
            verify(cell, "day " + day)
            mouseClick(cell)
        }

        function test_dateDialogAppliesEachCompletedRange() {
            const page = show(tabletReport, 1280, 800)
            settle(sales)
            const sent = testHelper.reportRequests()
            const dialog = openDateDialog(page, "range")
            compare(named(dialog, "dateDialogTitle").text, "Select Custom Range")
            compare(sales.selectedFilter, "today")
            compare(named(named(page, "dateFilter"), "filterMenu").displayText, "Today")
            pickDay(dialog, 3)
            wait(50)
            compare(testHelper.reportRequests(), sent)
            pickDay(dialog, 10)
            tryVerify(function() { return testHelper.reportRequests() === sent + 1 })
            verify(testHelper.lastReportBody().indexOf('"dates":"03/Dec/2026 to 10/Dec/2026"') >= 0,
                   testHelper.lastReportBody())
            compare(testHelper.openDialogs(), 1)
            pickDay(dialog, 12)
            pickDay(dialog, 14)
            tryVerify(function() { return testHelper.reportRequests() === sent + 2 })
            mouseClick(named(dialog, "dateDialogCancel"))
            tryVerify(function() { return testHelper.openDialogs() === 0 })
            settle(sales)
            compare(testHelper.reportRequests(), sent + 2)
            compare(sales.selectedFilter, "range")
            compare(named(named(page, "dateFilter"), "filterMenu").displayText, "12/Dec/2026 to 14/Dec/2026")
        }

        function test_confirmedRangeShowsItsDays_data() {
            return [
                { tag: "wide, English", form: tabletReport, w: 1280, h: 800, language: "en_US",
                  text: "03/Dec/2026 to 10/Dec/2026" },
                { tag: "phone, Arabic", form: mobileReport, w: 360, h: 690, language: "ar_SA",
                  text: "03/Dec/2026 إلى 10/Dec/2026" }
            ]
        }
        function test_confirmedRangeShowsItsDays(data) {
            testHelper.setLanguage(data.language)
            const page = show(data.form, data.w, data.h)
            settle(sales)
            const dialog = openDateDialog(page, "range")
            pickDay(dialog, 3)
            pickDay(dialog, 10)
            mouseClick(named(dialog, "dateDialogConfirm"))
            tryVerify(function() { return testHelper.openDialogs() === 0 })
            settle(sales)
            compare(named(named(page, "dateFilter"), "filterMenu").displayText, data.text)
            grabImage(root).save(testHelper.screenshotPath("report-custom-range-" + (data.w > 600 ? "wide" : "phone")
                                                           + "-" + (data.language === "ar_SA" ? "ar" : "en")))
            // Another filter shows its own name again.
            sales.setFilter("weekly")
            settle(sales)
            const menu = named(named(page, "dateFilter"), "filterMenu")
            compare(menu.displayText, menu.currentText)
        }

        // The dashboard's tab, the page's first frame and a second ask while the report is on its way:
        // one request; once it has come, a pull asks again.
        function test_openingSendsTheReportOnce() {
            settle(sales)
            testHelper.holdGroups()
            const before = testHelper.reportRequests()
            sales.fetchReports()
            const page = show(reportView, 1280, 800)
            tryVerify(function() { return testHelper.heldCount() === 1 })
            wait(100)
            sales.fetchReports()
            wait(50)
            compare(testHelper.reportRequests(), before + 1)
            testHelper.answerWithGroups()
            testHelper.releaseAll()
            settle(sales)
            compare(testHelper.reportRequests(), before + 1)
            compare(all(page, "reportGroupCard").length, 2)
            sales.fetchReports()
            tryVerify(function() { return testHelper.reportRequests() === before + 2 })
            settle(sales)
        }

        function test_dateDialogStartOnlyThenConfirmAppliesNothing() {
            // Custom date and time is offered only by the rights' module.
            testHelper.grantOnly([55], true)
            const page = show(mobileReport, 360, 690)
            const menu = named(named(page, "dateFilter"), "filterMenu")
            compare(menu.count, 2)
            settle(sales)
            const sent = testHelper.reportRequests()
            const dialog = openDateDialog(page, "custom_datetime")
            compare(named(dialog, "dateDialogTitle").text, "Select Custom Date/Time")
            pickDay(dialog, 5)
            mouseClick(named(dialog, "dateDialogConfirm"))
            tryVerify(function() { return testHelper.openDialogs() === 0 })
            wait(50)
            compare(testHelper.reportRequests(), sent)
            compare(sales.selectedFilter, "today")
        }

        function test_eventMenuOrder() {
            testDashboard.set("Main Branch", "", [{ id: "9", name: "Winter Fair" }, { id: "4", name: "Expo" }])
            const page = show(tabletEventReport, 1280, 800)
            settle(events)
            const menu = named(named(page, "eventFilter"), "filterMenu")
            const texts = []
            for (let i = 0; i < menu.count; ++i)
                texts.push(menu.textAt(i))
            compare(texts, ["All With Events", "All Without Events", "Winter Fair", "Expo"])
            compare(menu.displayText, "All With Events")
            menu.activated(3)
            settle(events)
            verify(testHelper.lastReportBody().indexOf('"event_id":"4"') >= 0, testHelper.lastReportBody())
            compare(menu.displayText, "Expo")
        }

        function test_chips_data() {
            const list = [{ id: "9", name: "Winter Fair" }]
            return [
                { tag: "unknown event", branch: "Main Branch", event: "77", events: list, branchShown: true,
                  eventText: "Event" },
                { tag: "known event", branch: "Main Branch", event: "9", events: list, branchShown: true,
                  eventText: "Winter Fair" },
                { tag: "shop mode, no branch", branch: "", event: "", events: list, branchShown: false,
                  eventText: "" }
            ]
        }
        function test_chips(data) {
            testDashboard.set(data.branch, data.event, data.events)
            const page = show(tabletReport, 1280, 800)
            wait(20)
            compare(named(page, "branchChip").visible, data.branchShown)
            const chip = named(page, "eventChip")
            compare(chip.visible, data.eventText !== "")
            if (data.eventText !== "")
                compare(named(chip, "chipText").text, data.eventText)
        }

        function test_hostChoosesTheFormByWidth() {
            const before = testHelper.reportRequests()
            const page = show(reportView, 601, 800)
            tryVerify(function() { return testHelper.reportRequests() === before + 1 })
            settle(sales)
            compare(named(page, "reportForm").item.objectName, "tabletReportView")
            page.width = 600
            tryCompare(named(page, "reportForm").item, "objectName", "mobileReportView")
            page.width = 900
            tryCompare(named(page, "reportForm").item, "objectName", "tabletReportView")
            wait(100)
            compare(testHelper.reportRequests(), before + 1)
            const eventPage = show(eventReportView, 600, 800)
            compare(named(eventPage, "reportForm").item.objectName, "mobileEventReportView")
        }

        function test_screenshots_data() {
            const rows = []
            const forms = [
                { name: "sales_wide", component: tabletReport, w: 1280, h: 800, report: "sales" },
                { name: "sales_phone", component: mobileReport, w: 360, h: 690, report: "sales" },
                { name: "event_wide", component: tabletEventReport, w: 1280, h: 800, report: "events" },
                { name: "event_phone", component: mobileEventReport, w: 360, h: 690, report: "events" }
            ]
            const languages = [{ code: "en_US", tag: "en" }, { code: "ar_SA", tag: "ar" }]
            for (let f = 0; f < forms.length; ++f)
                for (let l = 0; l < languages.length; ++l)
                    for (let offline = 0; offline < 2; ++offline)
                        rows.push({ tag: "report_" + forms[f].name + "_" + languages[l].tag + (offline ? "_offline" : ""),
                                    form: forms[f], language: languages[l].code, offline: offline === 1 })
            return rows
        }
        function test_screenshots(data) {
            testDashboard.set(data.language === "ar_SA" ? "الفرع الرئيسي" : "Main Branch", "9",
                              [{ id: "9", name: data.language === "ar_SA" ? "معرض الشتاء" : "Winter Fair" }])
            testHelper.setLanguage(data.language)
            const controller = data.form.report === "sales" ? sales : events
            if (data.offline) {
                testHelper.setOnline(false)
                controller.setFilter("monthly")
            }
            const page = show(data.form.component, data.form.w, data.form.h)
            settle(controller)
            if (data.offline)
                verify(named(page, "reportError").visible)
            else
                compare(all(page, "reportGroupCard").length, 2)
            grabImage(root).save(testHelper.screenshotPath(data.tag))
        }
    }
}
