# Sourced by scripts/test.sh (and by hand: `source scripts/pg-test-server.sh && pg_test_server_start`).
# Starts a PostgreSQL server of its own for the tests of the agency store: a cluster made by
# initdb in a temporary folder, listening on a free loopback port with TLS only (a test
# authority and a server certificate for localhost made by openssl), run by a user that is not
# root (the server refuses root: a system user is made for it when the script runs as root).
# Two roles: the owner of the tables, which migrates, and the program's role, which may only read
# and write rows. The settings reach the tests through RAVELUNE_PG_* variables;
# pg_test_server_stop stops the server and removes the folder.

pg_test_server_start() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -x "$bin/initdb" ] || { echo "PostgreSQL introuvable (paquet postgresql-15)" >&2; return 1; }

  local run_as=()
  PG_TEST_USER=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    PG_TEST_USER=ravelune-pgtest
    id -u "$PG_TEST_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$PG_TEST_USER"
    run_as=(runuser -u "$PG_TEST_USER" --)
  fi
  # What the stop needs, known before anything can fail half-way.
  PG_TEST_BIN=$bin
  PG_TEST_RUN_AS=("${run_as[@]}")

  # In the first temporary folder the server's user may enter (a private /tmp is not one).
  local base
  for base in "${TMPDIR:-/tmp}" /tmp /var/tmp; do
    "${run_as[@]}" test -x "$base" -a -w "$base" 2>/dev/null && break
  done
  PG_TEST_DIR=$(mktemp -d "$base/ravelune-pg.XXXXXX")
  local dir=$PG_TEST_DIR tls=$PG_TEST_DIR/tls
  mkdir -p "$tls"

  # The agency's authority and the server's certificate; a second authority with a server
  # certificate of its own stands for a server that is not the agency's.
  local subj=(-subj "/CN=Autorite de test Ravelune") name
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -keyout "$tls/ca.key" -out "$tls/ca.crt" "${subj[@]}" 2>/dev/null
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -keyout "$tls/other-ca.key" -out "$tls/other-ca.crt" -subj "/CN=Autre autorite" 2>/dev/null
  for name in server other; do
    local ca=ca
    [ "$name" = other ] && ca=other-ca
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
      -keyout "$tls/$name.key" -out "$tls/$name.csr" -subj "/CN=localhost" 2>/dev/null
    openssl x509 -req -in "$tls/$name.csr" -CA "$tls/$ca.crt" -CAkey "$tls/$ca.key" \
      -CAcreateserial -days 2 -out "$tls/$name.crt" \
      -extfile <(printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n') 2>/dev/null
  done
  chmod 0600 "$tls"/*.key

  local port
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  local admin_password owner_password app_password
  admin_password=$(openssl rand -hex 16)
  owner_password=$(openssl rand -hex 16)
  app_password=$(openssl rand -hex 16)

  printf '%s\n' "$admin_password" >"$dir/admin-password"
  chown -R "$PG_TEST_USER" "$dir"
  "${run_as[@]}" "$bin/initdb" -D "$dir/data" -U ravelune_admin --pwfile="$dir/admin-password" \
    --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    return 1
  }
  rm -f "$dir/admin-password"
  # TLS only over TCP: a connection without it finds no rule and is refused.
  cat >"$dir/data/pg_hba.conf" <<EOF
local    all  all                scram-sha-256
hostssl  all  all  127.0.0.1/32  scram-sha-256
EOF
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1,127.0.0.2'
port = $port
unix_socket_directories = '$dir'
ssl = on
ssl_cert_file = '$tls/server.crt'
ssl_key_file = '$tls/server.key'
ssl_min_protocol_version = 'TLSv1.2'
max_connections = 200
shared_buffers = 256MB
fsync = on
EOF
  "${run_as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null || {
    cat "$dir/server.log" >&2
    return 1
  }

  PGPASSWORD=$admin_password "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$dir" -p "$port" \
    -U ravelune_admin -d postgres >/dev/null <<EOF
CREATE ROLE ravelune_owner LOGIN PASSWORD '$owner_password';
CREATE ROLE ravelune_app LOGIN PASSWORD '$app_password';
CREATE DATABASE ravelune OWNER ravelune_owner;
REVOKE ALL ON DATABASE ravelune FROM PUBLIC;
GRANT CONNECT ON DATABASE ravelune TO ravelune_app;
EOF

  export RAVELUNE_PG_HOST=localhost RAVELUNE_PG_PORT=$port RAVELUNE_PG_DATABASE=ravelune
  export RAVELUNE_PG_CA=$tls/ca.crt RAVELUNE_PG_OTHER_CA=$tls/other-ca.crt
  export RAVELUNE_PG_OWNER=ravelune_owner RAVELUNE_PG_OWNER_PASSWORD=$owner_password
  export RAVELUNE_PG_USER=ravelune_app RAVELUNE_PG_PASSWORD=$app_password
  # For the tests' own listeners: a certificate of the agency and one of another authority.
  export RAVELUNE_PG_SERVER_CERT=$tls/server.crt RAVELUNE_PG_SERVER_KEY=$tls/server.key
  export RAVELUNE_PG_OTHER_CERT=$tls/other.crt RAVELUNE_PG_OTHER_KEY=$tls/other.key
  echo "Serveur PostgreSQL de test sur 127.0.0.1:$port"
}

pg_test_server_stop() {
  [ -n "${PG_TEST_DIR:-}" ] || return 0
  if [ -f "$PG_TEST_DIR/data/postmaster.pid" ]; then
    "${PG_TEST_RUN_AS[@]}" "$PG_TEST_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -m fast -w stop \
      >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_TEST_DIR"
  PG_TEST_DIR=
}
