# Writes the site's worker (sw.js) from its template: the list of the site's
# files and their version, a digest of all of them, so that any changed file
# makes a new worker and the browser takes the new site whole.
#   cmake -DSITE=<site folder> -DTEMPLATE=<web/sw.js> -DFILES="a;b;…" -P SiteWorker.cmake
cmake_minimum_required(VERSION 3.25)
set(digests "")
set(listed "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
set(SITE_FILES "${listed}")
configure_file("${TEMPLATE}" "${SITE}/sw.js.new" @ONLY)
file(RENAME "${SITE}/sw.js.new" "${SITE}/sw.js")
