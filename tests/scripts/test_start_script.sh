#!/usr/bin/env bash
# scripts/start.sh (what scripts/run.sh runs after the build) with the program replaced by a short
# client: without VALDRIN_BACKOFFICE_URL the demo back office answers at the address the program is
# given, for the back office, the pictures and both translation services, and is gone once the program
# has exited; with the variable set only the program starts, against that address.
#     bash test_start_script.sh <source root> <fake-backoffice program>
set -uo pipefail
root=$1
fake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

build="$scratch/build"
mkdir -p "$build/src/app" "$build/tests/support"
ln -s "$fake" "$build/tests/support/fake-backoffice"
# The client notes what it was given and what answered, then exits with status 3.
cat >"$build/src/app/valdrin-pos" <<'CLIENT'
#!/usr/bin/env bash
out=$(dirname "$0")/client
env | grep '^VALDRIN_' | sort >"$out.env"
ps -o pid= --ppid "$PPID" | tr -d ' ' | grep -vx "$$" >"$out.siblings"
curl -sS -m 5 -X POST -H 'Content-Type: application/json' -d '{"login_user":"a","login_password":"b"}' \
    "$VALDRIN_BACKOFFICE_URL/api/v1/login" >"$out.login" 2>&1
curl -sS -m 5 -o "$out.picture" -w '%{content_type}' \
    "$VALDRIN_WEBSITE_URL/uploads/products/101.png" >"$out.picture_type" 2>&1
curl -sS -m 5 -G --data-urlencode 'q=Cappuccino' --data-urlencode 'langpair=en|ar' \
    "$VALDRIN_MYMEMORY_URL/get" >"$out.mymemory" 2>&1
curl -sS -m 5 -X POST -H 'Content-Type: application/json' -d '{"q":"Croissant","source":"en","target":"ar"}' \
    "$VALDRIN_LIBRETRANSLATE_URL/translate" >"$out.libre" 2>&1
echo "args: $*" >"$out.args"
exit 3
CLIENT
chmod +x "$build/src/app/valdrin-pos"
client="$build/src/app/client"

# Without a back-office address: the demo back office.
line=$(env -u VALDRIN_BACKOFFICE_URL bash "$root/scripts/start.sh" "$build" --one two)
status=$?
[[ $status -eq 3 ]] || fail "start.sh gave $status, not the program's 3"
[[ $(printf '%s\n' "$line" | wc -l) -eq 1 ]] || fail "start.sh printed more than one line: $line"
url=$(sed -n 's/^VALDRIN_BACKOFFICE_URL=//p' "$client.env")
[[ $url =~ ^http://127\.0\.0\.1:[0-9]+$ ]] || fail "the program was pointed at '$url'"
[[ $line == *"$url"* && $line == *VALDRIN_BACKOFFICE_URL* ]] ||
    fail "the line names neither the demo address nor how to use a real back office: $line"
grep -qx "VALDRIN_WEBSITE_URL=$url" "$client.env" || fail "the website is not the demo back office"
grep -qx "VALDRIN_MYMEMORY_URL=$url/mymemory" "$client.env" || fail "the first translation service is not the demo's"
grep -qx "VALDRIN_LIBRETRANSLATE_URL=$url" "$client.env" || fail "the second translation service is not the demo's"
grep -q '"master_token"' "$client.login" || fail "the demo back office did not answer the sign-in: $(cat "$client.login")"
grep -q "\"website_url\": \"$url\"" "$client.login" || fail "the store's website is not the demo back office"
[[ $(cat "$client.picture_type") == image/png ]] || fail "no picture: $(cat "$client.picture_type")"
grep -q '"translatedText": *"كابتشينو"' "$client.mymemory" || fail "no first translation: $(cat "$client.mymemory")"
grep -q '"translatedText": *"كرواسون"' "$client.libre" || fail "no second translation: $(cat "$client.libre")"
grep -qx 'args: --one two' "$client.args" || fail "the arguments did not reach the program"
office=$(cat "$client.siblings")
[[ -n $office ]] || fail "no demo back office ran beside the program"
for pid in $office; do
    ! kill -0 "$pid" 2>/dev/null || fail "the demo back office ($pid) still runs after the program exited"
done
curl -s -m 2 -o /dev/null "$url/api/v1/login" && fail "$url still answers after the program exited"

# With a back-office address: only the program, against it.
rm -f "$client".* "$build/demo-backoffice.log"
VALDRIN_BACKOFFICE_URL=http://127.0.0.1:9 bash "$root/scripts/start.sh" "$build" >"$scratch/out"
status=$?
[[ $status -eq 3 ]] || fail "start.sh with an address gave $status, not the program's 3"
grep -qx 'VALDRIN_BACKOFFICE_URL=http://127.0.0.1:9' "$client.env" || fail "the given address did not reach the program"
grep -q 'VALDRIN_WEBSITE_URL\|VALDRIN_MYMEMORY_URL' "$client.env" && fail "the demo's other addresses were set"
[[ ! -e $build/demo-backoffice.log ]] || fail "the demo back office started although an address was given"
[[ ! -s $scratch/out ]] || fail "start.sh printed with an address given: $(cat "$scratch/out")"

[[ $failures -eq 0 ]] && echo "start.sh: all checks passed"
exit $((failures > 0))
