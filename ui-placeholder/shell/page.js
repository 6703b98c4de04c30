// Fills in what the shell put in the address of this page; the button opens
// the page that failed again. Only web addresses are followed.
(function () {
  const query = new URLSearchParams(location.search);
  const address = query.get("address") || "";
  document.getElementById("address").textContent = address;
  const reason = document.getElementById("reason");
  if (reason) reason.textContent = query.get("reason") || "";
  const again = document.getElementById("again");
  const followable = /^https?:/i.test(address);
  again.disabled = !followable;
  again.addEventListener("click", function () {
    if (followable) location.replace(address);
  });
  again.focus();
})();
