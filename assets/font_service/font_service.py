# Velloc Tessaron font service: searches the Google Fonts catalogue and
# installs a family's regular face as a font cartridge in the font cache
# folder, with its licence and provenance beside it.
#
#   python3 -c <this text> CACHE OPERATION [ARGUMENT [OFFSET]]
#
# OPERATION "install" installs the family named ARGUMENT; any other searches
# the catalogue for ARGUMENT from match OFFSET on, fetching the catalogue
# anew when it is "refresh". The answer is one JSON object on one line of
# standard output: exit status 0 with the result, 1 with {"error": text}.
import sys

# Modules come from the installation only, never from the working folder
# that "-c" puts first on the search path.
sys.path[:] = [entry for entry in sys.path if entry not in ("", ".")]

import hashlib  # noqa: E402
import http.client  # noqa: E402
import json  # noqa: E402
import os  # noqa: E402
import re  # noqa: E402
import ssl  # noqa: E402
import tempfile  # noqa: E402
import urllib.error  # noqa: E402
import urllib.parse  # noqa: E402
import urllib.request  # noqa: E402

# The only hosts ever contacted; no setting changes them.
API_HOST = "www.googleapis.com"  # Google Fonts Developer API
REPOSITORY_API_HOST = "api.github.com"  # the google/fonts repository's API
RAW_HOST = "raw.githubusercontent.com"  # the repository's files
FONT_HOST = "fonts.gstatic.com"  # the font files the Developer API names
ALLOWED_HOSTS = frozenset((API_HOST, REPOSITORY_API_HOST, RAW_HOST, FONT_HOST))

USER_AGENT = "velloc-tessaron-font-cartridges/0.1"
TIMEOUT_SECONDS = 12
DOWNLOAD_LIMIT = 16 * 1024 * 1024
SMALL_FILE_LIMIT = 256000  # metadata and licences
CACHED_CATALOG_LIMIT = 4 * DOWNLOAD_LIMIT
MAX_FAMILIES = 10000
PAGE_SIZE = 40
MESSAGE_LIMIT = 400

KEY_VARIABLE = "RU51_GOOGLE_FONTS_API_KEY"
CATALOG_FILE = "google-catalog.json"
TEMPORARY_PREFIX = ".download-"
LICENCE_FOLDERS = ("ofl", "apache", "ufl")
LICENCE_MARKERS = (b"SIL OPEN FONT LICENSE", b"Apache License", b"UBUNTU FONT LICENCE")
FONT_SIGNATURES = (b"\x00\x01\x00\x00", b"OTTO", b"true")
FOLDER_PATTERN = re.compile(r"(?:ofl|apache|ufl)/[a-z0-9]+")
NAME_LINE = re.compile(r'name:\s*"([^"]*)"')
FILE_NAME = re.compile(r'filename:\s*"([^"]*)"')

UNAVAILABLE = (
    "Font service unavailable or denied (check connectivity, API key or rate limit); cached fonts remain usable"
)
UNTRUSTED_URL = "Untrusted font service URL"
TOO_LARGE = "Font service response exceeded its size limit"
TRUNCATED = "Font catalog truncated; configure the Google Fonts API key"
CATALOG_SIZE = "Unexpected font catalog size"
UNKNOWN_FAMILY = "Choose a family from the font catalog"
NO_LICENCE = "Redistribution license could not be verified; font was not downloaded"
BAD_FOLDER = "Invalid font repository path"
NO_REGULAR_FACE = "No supported regular TrueType/OpenType face in this family"
NOT_A_FONT = "Downloaded file is not a supported TrueType/OpenType font"
NO_OPERATION = "Font service needs a cache folder and an operation"


class ServiceError(Exception):
    """A failure whose message is shown as it is."""


class NetworkFailure(Exception):
    """A failed request: its details (and URL) are never shown."""


class HttpFailure(NetworkFailure):
    def __init__(self, status):
        super().__init__()
        self.status = status


def checked_url(url):
    """The URL to fetch: HTTPS on port 443 of an allowed host, without user
    or password; plain HTTP on the font host becomes HTTPS. Rebuilt from
    the checked parts, so what is fetched is what was checked."""
    try:
        parts = urllib.parse.urlsplit(url)
        port = parts.port
    except ValueError:
        raise ServiceError(UNTRUSTED_URL) from None
    scheme = parts.scheme.lower()
    host = parts.hostname
    if scheme == "http" and host == FONT_HOST:
        scheme = "https"
    if (
        scheme != "https"
        or host not in ALLOWED_HOSTS
        or parts.username is not None
        or parts.password is not None
        or port not in (None, 443)
    ):
        raise ServiceError(UNTRUSTED_URL)
    return urllib.parse.urlunsplit(("https", host, parts.path, parts.query, ""))


class CheckedRedirects(urllib.request.HTTPRedirectHandler):
    """Follows a redirect only to a URL that passes checked_url."""

    def redirect_request(self, req, fp, code, msg, headers, newurl):
        return super().redirect_request(req, fp, code, msg, headers, checked_url(newurl))

    def http_error_302(self, req, fp, code, msg, headers):
        target = headers.get("location") or headers.get("uri")
        if target is not None:
            checked_url(urllib.parse.urljoin(req.full_url, target))
        return super().http_error_302(req, fp, code, msg, headers)

    http_error_301 = http_error_303 = http_error_307 = http_error_308 = http_error_302


def make_opener():
    # The default context verifies certificates and host names.
    context = ssl.create_default_context()
    return urllib.request.build_opener(urllib.request.HTTPSHandler(context=context), CheckedRedirects())


OPENER = make_opener()


def fetch(url, limit=DOWNLOAD_LIMIT):
    """The body of a successful answer, at most limit bytes."""
    request = urllib.request.Request(
        checked_url(url), headers={"User-Agent": USER_AGENT, "Accept": "application/json"}
    )
    try:
        with OPENER.open(request, timeout=TIMEOUT_SECONDS) as response:
            body = response.read(limit + 1)
    except urllib.error.HTTPError as error:
        error.close()
        raise HttpFailure(error.code) from None
    except (OSError, http.client.HTTPException, ValueError):
        raise NetworkFailure() from None
    if len(body) > limit:
        raise ServiceError(TOO_LARGE)
    return body


def fetch_json(url):
    return json.loads(fetch(url))


def member(data, key, kind):
    """data[key] when data is an object and the value of the kind."""
    value = data.get(key) if isinstance(data, dict) else None
    if not isinstance(value, kind):
        raise ServiceError('Font service reply lacks a valid "%s"' % key)
    return value


def text_or_empty(value):
    return value if isinstance(value, str) else ""


def write_atomically(folder, name, data):
    """Writes through a temporary file that then replaces the target."""
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=TEMPORARY_PREFIX, dir=folder)
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(data)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, os.path.join(folder, name))
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise


def read_cached_catalog(path):
    with open(path, "rb") as stream:
        data = stream.read(CACHED_CATALOG_LIMIT + 1)
    if len(data) > CACHED_CATALOG_LIMIT:
        raise ServiceError(TOO_LARGE)
    catalog = json.loads(data)
    if not isinstance(catalog, list):
        raise ServiceError(CATALOG_SIZE)
    return catalog


def api_catalog(key):
    query = urllib.parse.urlencode((("key", key), ("sort", "alpha")))
    data = fetch_json("https://%s/webfonts/v1/webfonts?%s" % (API_HOST, query))
    families = []
    for item in member(data, "items", list):
        if not isinstance(item, dict) or not isinstance(item.get("family"), str):
            continue
        files = item.get("files")
        files = {name: url for name, url in files.items() if isinstance(url, str)} if isinstance(files, dict) else {}
        families.append({"family": item["family"], "category": text_or_empty(item.get("category")), "files": files})
    return families


def tree_entries(url):
    """The entries of a repository tree listing, refusing a truncated one."""
    listing = fetch_json(url)
    if isinstance(listing, dict) and listing.get("truncated"):
        raise ServiceError(TRUNCATED)
    return [entry for entry in member(listing, "tree", list) if isinstance(entry, dict)]


def repository_catalog():
    trees = "https://%s/repos/google/fonts/git/trees/" % REPOSITORY_API_HOST
    families = []
    for folder in tree_entries(trees + "main"):
        licence = folder.get("path")
        if licence not in LICENCE_FOLDERS:
            continue
        sha = member(folder, "sha", str)
        for entry in tree_entries(trees + urllib.parse.quote(sha, safe="")):
            name = entry.get("path")
            if entry.get("type") == "tree" and isinstance(name, str):
                families.append({"family": name, "repository": licence + "/" + name, "category": licence.upper()})
    return families


def load_catalog(cache, refresh):
    path = os.path.join(cache, CATALOG_FILE)
    if not refresh and os.path.isfile(path):
        return read_cached_catalog(path)
    key = os.environ.get(KEY_VARIABLE, "")
    families = api_catalog(key) if key else repository_catalog()
    if len(families) > MAX_FAMILIES:
        raise ServiceError(CATALOG_SIZE)
    families.sort(key=lambda entry: entry["family"].casefold())
    write_atomically(cache, CATALOG_FILE, json.dumps(families).encode("utf-8"))
    return families


def normalise(text):
    """Case-folded, letters and digits only."""
    return "".join(char for char in text.casefold() if char.isalnum())


def family_of(entry):
    return entry.get("family") if isinstance(entry, dict) and isinstance(entry.get("family"), str) else None


def search(cache, refresh, arguments):
    query = arguments[0] if arguments else ""
    offset = int(arguments[1]) if len(arguments) > 1 else 0
    wanted = normalise(query)
    matches = [
        entry
        for entry in load_catalog(cache, refresh)
        if family_of(entry) is not None and wanted in normalise(family_of(entry))
    ]
    first = max(0, offset)
    page = matches[first : first + PAGE_SIZE]
    fonts = [{"family": entry["family"], "category": text_or_empty(entry.get("category"))} for entry in page]
    return {"total": len(matches), "offset": offset, "fonts": fonts}


def raw_url(folder, name):
    return "https://%s/google/fonts/main/%s/%s" % (
        RAW_HOST,
        urllib.parse.quote(folder, safe="/"),
        urllib.parse.quote(name, safe=""),
    )


def find_licence(folders):
    """The first folder whose licence file exists, with the licence's URL and
    bytes; none when no folder has one."""
    for folder in folders:
        url = raw_url(folder, "OFL.txt" if folder.startswith("ofl/") else "LICENSE.txt")
        try:
            return folder, url, fetch(url, SMALL_FILE_LIMIT)
        except HttpFailure as failure:
            if failure.status != 404:
                raise
    return None


def read_metadata(folder):
    """The family name and the chosen font file of a repository folder."""
    if not isinstance(folder, str) or not FOLDER_PATTERN.fullmatch(folder):
        raise ServiceError(BAD_FOLDER)
    text = fetch(raw_url(folder, "METADATA.pb"), SMALL_FILE_LIMIT).decode("utf-8", "replace")
    family = None
    for line in text.splitlines():
        found = NAME_LINE.match(line)
        if found:
            family = found.group(1)
            break
    names = FILE_NAME.findall(text)
    chosen = next((name for name in names if name.endswith("-Regular.ttf")), None)
    if chosen is None:
        chosen = next((name for name in names if "Italic" not in name and name.endswith((".ttf", ".otf"))), None)
    if chosen is None or "/" in chosen or "\\" in chosen or not family:
        raise ServiceError(NO_REGULAR_FACE)
    return family, chosen


def api_font_url(entry):
    files = entry.get("files")
    if not isinstance(files, dict):
        return None
    for variant in ("regular", "400"):
        if isinstance(files.get(variant), str):
            return files[variant]
    return None


def install(cache, arguments):
    wanted = arguments[0] if arguments else ""
    entry = next((entry for entry in load_catalog(cache, False) if family_of(entry) == wanted), None)
    if entry is None:
        raise ServiceError(UNKNOWN_FAMILY)
    repository = entry.get("repository")
    if isinstance(repository, str):
        folders = [repository]
    else:
        folders = [licence + "/" + normalise(wanted) for licence in LICENCE_FOLDERS]
    found = find_licence(folders)
    if found is None or not any(marker in found[2] for marker in LICENCE_MARKERS):
        raise ServiceError(NO_LICENCE)
    folder, licence_url, licence = found
    family, chosen = read_metadata(folder)
    listed = api_font_url(entry)
    font_url = checked_url(listed) if listed is not None else raw_url(folder, chosen)
    font = fetch(font_url)
    if font[:4] not in FONT_SIGNATURES:
        raise ServiceError(NOT_A_FONT)
    digest = hashlib.sha256(font).hexdigest()
    font_name = digest + (".otf" if font.startswith(b"OTTO") else ".ttf")
    provenance = {"family": family, "url": font_url, "license_url": licence_url, "sha256": digest}
    # The licence first: a font is never found without it.
    write_atomically(cache, digest + ".license.txt", licence)
    write_atomically(cache, digest + ".source.json", json.dumps(provenance).encode("utf-8"))
    font_path = os.path.join(cache, font_name)
    if not os.path.exists(font_path):
        write_atomically(cache, font_name, font)
    return {"family": family, "path": font_path}


def shown_message(error):
    """The text of a failure as the reply carries it: never a URL, never the
    API key, at most MESSAGE_LIMIT characters."""
    if isinstance(error, NetworkFailure):
        return UNAVAILABLE
    message = str(error) or type(error).__name__
    key = os.environ.get(KEY_VARIABLE, "")
    if key:
        for form in {key, urllib.parse.quote(key, safe=""), urllib.parse.quote_plus(key)}:
            message = message.replace(form, "[redacted]")
    # Undecodable file-name bytes become visible escapes.
    message = message.encode("utf-8", "backslashreplace").decode("utf-8")
    return message[:MESSAGE_LIMIT]


def main(arguments):
    try:
        if len(arguments) < 2:
            raise ServiceError(NO_OPERATION)
        cache, operation = arguments[0], arguments[1]
        if operation == "install":
            reply = install(cache, arguments[2:])
        else:
            reply = search(cache, operation == "refresh", arguments[2:])
        status = 0
    except Exception as error:
        reply = {"error": shown_message(error)}
        status = 1
    sys.stdout.write(json.dumps(reply) + "\n")
    sys.stdout.flush()
    return status


sys.exit(main(sys.argv[1:]))
