#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests and benchmarks:
#
#   scripts/pg-throwaway.sh start DIR   # prints the connection string, also kept in DIR/connessione
#   scripts/pg-throwaway.sh stop DIR
#   scripts/pg-throwaway.sh pause DIR    # stops the server at once, keeping its data (tests of a lost server)
#   scripts/pg-throwaway.sh resume DIR   # starts it again
#
# start makes a new database cluster (initdb) in a temporary folder of its own and starts it
# (pg_ctl), listening on a Unix socket in that folder only: no TCP port, nothing reachable from
# another machine or another user. PostgreSQL refuses to run as root, so when started by root
# the cluster belongs to the unprivileged user "nobody" (PG_THROWAWAY_USER names another). The
# database superuser is "velmora", trusted on the socket. DIR (made when missing) keeps where the
# cluster is, so stop can find it; a server left running there by an earlier start is stopped
# and removed first. stop stops the server and removes its folder.
set -euo pipefail

usage() {
  echo "uso: $0 start|stop|pause|resume CARTELLA" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
state=$2

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
    bindir=$candidate # the glob sorts the versions: the last is the newest
  fi
done
if [ -z "$bindir" ]; then
  echo "pg-throwaway: PostgreSQL non installato (pacchetto Debian postgresql)" >&2
  exit 1
fi

owner=""
if [ "$(id -u)" -eq 0 ]; then
  owner=${PG_THROWAWAY_USER:-nobody}
fi

# Runs a PostgreSQL program as the cluster's owner.
as_owner() {
  if [ -n "$owner" ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

start_server() {
  local cluster=$1
  as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$cluster' -c unix_socket_permissions=0700 -c max_connections=60" \
    start >/dev/null || { cat "$cluster/server.log" >&2; exit 1; }
}

# The cluster folder recorded in DIR by start.
recorded_cluster() {
  local cluster
  cluster=$(cat "$state/cluster")
  case "$cluster" in
    */velmora-pg.*) echo "$cluster" ;;
    *) echo "pg-throwaway: $state/cluster non indica una cartella di questo script" >&2; exit 1 ;;
  esac
}

stop_cluster() {
  local cluster_file=$state/cluster
  [ -f "$cluster_file" ] || return 0
  local cluster
  cluster=$(recorded_cluster)
  if [ -d "$cluster/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$cluster"
  rm -f "$cluster_file" "$state/connessione"
}

case "$action" in
  start)
    mkdir -p "$state"
    stop_cluster
    # /tmp is open to every user, unlike a build folder under a private home; the path stays
    # short, as a Unix socket's must.
    cluster=$(mktemp -d "${TMPDIR:-/tmp}/velmora-pg.XXXXXX")
    echo "$cluster" >"$state/cluster"
    if [ -n "$owner" ]; then
      chown "$owner" "$cluster"
    fi
    chmod 700 "$cluster"
    as_owner "$bindir/initdb" -D "$cluster/data" -U velmora --auth=trust --no-sync --encoding=UTF8 --locale=C.UTF-8 \
      >"$cluster/initdb.log" 2>&1 || { cat "$cluster/initdb.log" >&2; exit 1; }
    start_server "$cluster"
    connection="host=$cluster port=5432 user=velmora dbname=postgres"
    echo "$connection" >"$state/connessione"
    echo "$connection"
    ;;
  stop)
    stop_cluster
    ;;
  pause)
    as_owner "$bindir/pg_ctl" -D "$(recorded_cluster)/data" -m immediate -w stop >/dev/null
    ;;
  resume)
    start_server "$(recorded_cluster)"
    ;;
  *)
    usage
    ;;
esac
