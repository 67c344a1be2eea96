// The open flow bound to this window's router and the provided document flows.
import { useCallback } from "react";
import { useNavigate } from "react-router";
import { openProjectFlow } from "@/lib/app/open-flow";
import { projectFiles } from "@/lib/app/project-files";
import { showError } from "@/lib/app/notify";

/** Hash routes: the router's path is the part after "#". */
const routePath = () => window.location.hash.replace(/^#/, "") || "/";

export function useOpenProject(): (path?: string) => Promise<void> {
  const navigate = useNavigate();
  return useCallback(
    (path?: string) =>
      openProjectFlow(
        {
          openProjectFile: (p) => projectFiles().openProjectFile(p),
          pathname: routePath,
          navigate: (to) => void navigate(to),
          reload: () => window.location.reload(),
          showError,
        },
        path,
      ),
    [navigate],
  );
}
