#!/bin/bash
# Starts and stops the Firebird server of the server tests:
#   scripts/fbserver.sh start|stop|status [port]
# It listens on 127.0.0.1:<port> (3053 unless given; the build passes
# COURTMAIL_TEST_FB_PORT) and answers SYSDBA / masterkey.
#
# The server is the packaged program, but everything it reads or writes is
# its own, in /tmp/courtmail-fbserver-<port>/: a configuration root whose
# firebird.conf names the port and a security database of its own, that
# security database, the engine's lock folder, the log. So the tests neither
# need nor change anything of a Firebird server the machine runs (its
# security database, its SYSDBA password, its port 3050), and run beside it.
#
# Several test runs may overlap (different build folders), so the server is
# shared: "start" counts a user and starts the server only when none of ours
# runs; "stop" drops a user and stops the server with the last one. A server
# that someone else started on the port is used and never stopped.
set -uo pipefail

port=${2:-3053}
case "$port" in
    ''|*[!0-9]*) echo "$0: not a port: $port" >&2; exit 2 ;;
esac
state=/tmp/courtmail-fbserver-$port
pidfile=$state/firebird.pid
users=$state/users
log=$state/firebird.log
root=$state/root
security=$state/security3.fdb
lock=$state/lock
packaged=/usr/lib/x86_64-linux-gnu/firebird/3.0

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

our_server_running() {
    [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

# A configuration root beside the packaged one: links to its programs and
# messages, a real intl/ folder (a linked one loses the character sets), and
# configuration files of our own.
make_root() {
    rm -rf "$root" "$security" "$lock" || return 1
    mkdir -p "$root/intl" "$lock" || return 1
    local entry
    for entry in "$packaged"/*; do
        case "${entry##*/}" in
            firebird.conf|databases.conf|intl) ;;
            *) ln -s "$entry" "$root/${entry##*/}" || return 1 ;;
        esac
    done
    cp "$packaged/intl/libfbintl.so" /etc/firebird/3.0/fbintl.conf "$root/intl/" || return 1
    cat > "$root/firebird.conf" <<EOF || return 1
# The court mail suite's test server (scripts/fbserver.sh).
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $security
UdfAccess = None
EOF
    # The alias that names a security database must not lead to the machine's.
    cat > "$root/databases.conf" <<EOF || return 1
security.db = $security
{
    RemoteAccess = false
}
EOF
}

# The engine creates the user table of a security database when the first
# user is made in it. Opened in-process, with our root, so that the database
# counts as its own security database.
make_security_database() {
    echo "CREATE DATABASE '$security'; CREATE USER SYSDBA PASSWORD 'masterkey';" |
        FIREBIRD=$root FIREBIRD_LOCK=$lock timeout -k 5 60 isql-fb -q -bail -user SYSDBA
}

start() {
    if our_server_running; then
        echo $(( $(cat "$users" 2>/dev/null || echo 0) + 1 )) > "$users"
        echo "firebird server already running on port $port (pid $(cat "$pidfile"))"
        return 0
    fi
    rm -f "$pidfile" "$users"
    if listening; then
        echo "a firebird server not started by us listens on $port; using it"
        return 0
    fi
    make_root || { echo "$0: could not write the server's configuration in $root" >&2; return 1; }
    make_security_database || { echo "$0: could not create the security database $security" >&2; return 1; }
    # fd 9 holds our lock: the server must not inherit it. The engine
    # catches SIGTERM, so stop_now ends it with a hard kill if need be.
    FIREBIRD=$root FIREBIRD_LOCK=$lock setsid /usr/sbin/firebird > "$log" 2>&1 < /dev/null 9>&- &
    echo $! > "$pidfile"
    for _ in $(seq 100); do
        if listening; then
            echo 1 > "$users"
            echo "firebird server started on 127.0.0.1:$port (pid $(cat "$pidfile")), log in $log"
            return 0
        fi
        our_server_running || break
        sleep 0.1
    done
    echo "$0: the server did not come up; log:" >&2
    cat "$log" >&2
    stop_now
    return 1
}

stop_now() {
    local pid
    pid=$(cat "$pidfile" 2>/dev/null) || return 0
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    rm -f "$pidfile" "$users"
}

stop() {
    if ! our_server_running; then
        rm -f "$pidfile" "$users"
        return 0
    fi
    local count
    count=$(( $(cat "$users" 2>/dev/null || echo 1) - 1 ))
    if [ "$count" -gt 0 ]; then
        echo "$count" > "$users"
        echo "firebird server left running for $count other user(s)"
        return 0
    fi
    stop_now
    echo "firebird server stopped"
}

mkdir -p "$state"
exec 9> "$state.lock"
flock -w 120 9 || { echo "$0: another start/stop is stuck" >&2; exit 1; }
case "${1:-}" in
    start) start ;;
    stop) stop ;;
    status) if listening; then echo running; else echo stopped; exit 1; fi ;;
    *) echo "usage: $0 start|stop|status [port]" >&2; exit 2 ;;
esac
